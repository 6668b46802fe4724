#!/usr/bin/env python3
"""Generate sql/create.sql from the table definitions below.

Every table gets a BIGINT identity key `id` (unless it declares its own key),
foreign keys from `<table>_id` columns to existing non-enumeration tables
(ON DELETE CASCADE where the child row belongs to its parent), and the named
constraints of CONSTRAINTS.  Hand-written routines come from
tools/schema_routines.sql, which is appended as it stands.

    gen_schema.py > sql/create.sql
    gen_schema.py --constraints > sql/tests/expected_constraints.sql
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SQL = os.path.join(HERE, '..', 'sql')

COORDS = 'start_km start_m end_km end_m'
IMPORT = 'rowstamp:big bpd_id:int'

TABLES = {}
ORDER = []


def table(name, cols, key=True):
    if name in TABLES:
        TABLES[name] += ' ' + cols
        return
    TABLES[name] = ('id ' if key else '') + cols
    ORDER.append(name)


def periodic(name, cols, period_cols=''):
    """An a-priori object table whose rows belong to a validity period of a way."""
    table(name + '_period', 'adm_way_id start_date:date end_date:date ' + period_cols + ' ' + IMPORT)
    table(name, name + '_period_id ' + cols + ' ' + IMPORT)


def enum(name, cols='name'):
    table(name, cols, key=False)
    TABLES[name] = 'id:int_key ' + TABLES[name]


def measured(name, cols):
    table(name, 'msr_trail_id date_comp:now ' + cols)


# --- service tables -------------------------------------------------------
table('srv_version', 'version:int date_comp:now last_backup:ts last_check:ts')
table('srv_backup', 'filename:t1024 time_backup:ts')
table('srv_db_info', 'db_id:t32')
table('srv_local_folder', 'path:t1024 description:t255')
table('srv_options', 'default_km_length:int')
table('srv_report', 'adm_way_id:int import_num:small description:t1000 type_bug:CHAR(1) code_bug:small '
      'version_bd:t30 sql_string:t1000 entity:t50 km:int m:int rowstamp:big update_mode:small date_comp:now')
table('srv_vekton', 'adm_road_id entity:t50 vekton_ver:t64')
table('srv_error_types', 'constr_name:t64 description:t1000')

# --- administrative structure --------------------------------------------
LIFE = 'start_date:date_from end_date:date_to'
table('adm_road', 'code:t16 name:t255 ' + LIFE + ' vekton_id:t40 ' + IMPORT)
table('adm_nod', 'adm_road_id code:t16 name:t255 ' + LIFE + ' ' + IMPORT)
table('adm_distantion', 'adm_road_id adm_nod_id enu_dist_name_id code:t16 name:t255 fio:t255 enu_climate_id '
      + LIFE + ' vekton_id:t40 ' + IMPORT)
table('adm_pchu', 'adm_distantion_id code:t16 fio:t255 enu_climate_id vekton_id:t40 ' + IMPORT)
table('adm_pd', 'adm_pchu_id code:t16 fio:t255 enu_climate_id vekton_id:t40 ' + IMPORT)
table('adm_pdb', 'adm_pd_id code:t16 fio:t255 enu_climate_id vekton_id:t40 ' + IMPORT)
table('adm_direction', 'code:t16 name:t255 enu_dir_type_id ' + LIFE + ' ' + IMPORT)
table('adm_way', 'adm_direction_id code:t16 ' + LIFE + ' ' + IMPORT)
table('adm_station', 'adm_road_id adm_nod_id enu_station_type_id code:t255 name:t255 ' + LIFE + ' ' + IMPORT)
table('adm_vekton_code', 'adm_road_id adm_way_id vekton_id:t40 bpd_id:int')
table('apr_vekton_curve', 'adm_vekton_code_id curve_id:t40 ' + COORDS + ' len radius:int napr:small changedate:t40')

# --- topology and a-priori objects ---------------------------------------
periodic('tpl_dist_section', 'adm_distantion_id enu_dist_name_id ' + COORDS)
periodic('tpl_pchu_section', 'adm_pchu_id ' + COORDS)
periodic('tpl_pd_section', 'adm_pd_id ' + COORDS)
periodic('tpl_pdb_section', 'adm_pdb_id ' + COORDS)
periodic('tpl_station_section', 'adm_station_id enu_point_object_type_id enu_side_id ' + COORDS + ' axis_km axis_m')
table('tpl_peregon', 'tpl_station_section_period_id name:t255 ' + COORDS + ' ' + IMPORT)
# len_sum and len_count: the lengths (and their number) of the period's kilometres up to this one
# that have a length, which the coordinate routines read instead of summing the kilometres before
# a coordinate; len_sum_from_km: the period's first kilometre whose sums are not yet recomputed.
periodic('tpl_nst_km', 'km start_m end_m len:int abs_start len_sum:real len_count:int', 'len_sum_from_km:int')
periodic('tpl_switch', 'enu_side_id enu_switch_dir_id enu_cross_mark_id enu_point_object_type_id km m num:t16')
periodic('apr_speed', COORDS + ' speed1:int speed2:int speed3:int')
periodic('apr_speed_tr', COORDS + ' speed:int', 'enu_type_train_id')
periodic('apr_tempspeed', 'enu_tempspeed_reason_id ' + COORDS + ' speed1:int speed2:int speed3:int')
periodic('apr_norma_width', 'enu_norma_width_id ' + COORDS)
periodic('apr_norma_level', 'enu_norma_level_id ' + COORDS)
periodic('apr_waycat', 'enu_waycat_id ' + COORDS)
periodic('apr_wayclass', 'enu_wayclass_id ' + COORDS)
periodic('apr_traffic', COORDS + ' traffic:NUMERIC(6,2)')
periodic('apr_boltslot', 'enu_norma_diameter_id ' + COORDS)
periodic('apr_crossings', 'name:t255 enu_side_id enu_point_object_type_id ' + COORDS + ' km m len')
periodic('apr_profmarks', 'km m profil')
periodic('apr_crosstie', 'enu_crosstie_type_id ' + COORDS)
periodic('apr_straight_side', 'enu_side_id ' + COORDS)
CHECK_STATS = ' '.join('%s_%s' % (p, s) for p in (
    'gab', 'r_gab', 'podukl', 'r_podukl', 'shgr', 'r_shgr', 'izn_ng', 'r_izn_ng', 'plecho', 'r_plecho',
    'box', 'dkol') for s in ('mo', 'sko'))
periodic('apr_check_sections', COORDS + ' avg_width:NUMERIC(6,2) avg_level:float sko_width:NUMERIC(6,2) '
         'sko_level:float ' + CHECK_STATS)
periodic('apr_long_rails', 'enu_side_id:small num:t255 ' + COORDS)
periodic('apr_rails_sections', 'enu_rails_type_id ' + COORDS)
periodic('apr_rails_brace', 'enu_brace_type_id ' + COORDS)
periodic('apr_cham_joint', COORDS)
periodic('apr_insulated_joint', 'enu_point_object_type_id km m')
periodic('apr_rfid', 'km m:NUMERIC(9,2) name:t255')
periodic('apr_gnss', 'km m:NUMERIC(9,2) latitude longitude altitude')
periodic('apr_deform_subgrade', COORDS + ' comment:t255')
periodic('apr_point_to_object', 'name:t255 enu_side_id enu_point_object_type_id km m')
periodic('bld_bridge_section', 'name:t255 enu_bridge_type_id enu_point_object_type_id ' + COORDS
         + ' axis_km axis_m brlength')
periodic('bld_tunnel_section', 'name:t255 enu_point_object_type_id ' + COORDS)
table('apr_lineclass', 'adm_way_id enu_lineclass_id enu_special_lines_id ' + COORDS + ' ' + IMPORT)
table('apr_testrun', 'adm_way_id enu_machine_type_id ' + COORDS + ' start_date:date end_date:date speed1:int '
      + IMPORT)
table('apr_crv_points', 'adm_way_id km m:int izn:int riht:int shab:int ptype:small urov:float ' + IMPORT)
table('apr_curve_period', 'adm_way_id start_date:date end_date:date ' + IMPORT)
table('apr_curve', 'apr_curve_period_id enu_side_id angle crv_start_km crv_start_m crv_end_km crv_end_m '
      'lvl_start_km lvl_start_m lvl_end_km lvl_end_m latitude_start longitude_start latitude_end longitude_end '
      + IMPORT)
table('apr_elcurve', 'apr_curve_id radius lvl width wear crv_start_km crv_start_m crv_len lvl_start_km '
      'lvl_start_m lvl_len latitude_start longitude_start latitude_end longitude_end ' + IMPORT)
table('apr_zline_period', 'adm_way_id start_date:date end_date:date ' + IMPORT)
table('apr_zline_plan', 'apr_zline_period_id enu_side_id crv_start_km crv_start_m crv_end_km crv_end_m '
      'crv_len_1 crv_len_2 radius width wear ' + IMPORT)
table('apr_zline_level', 'apr_zline_period_id lvl_start_km lvl_start_m lvl_end_km lvl_end_m lvl_len_1 '
      'lvl_len_2 lvl ' + IMPORT)

# --- planned speeds and repairs -------------------------------------------
table('speed_project', 'adm_way_id var_name:t255 ' + COORDS + ' ' + IMPORT)
table('speed_speeds', 'speed_project_id ' + COORDS + ' speed1:int speed2:int ' + IMPORT)
table('repair_project', 'adm_way_id enu_repair_type_id start_date:date end_date:date category_br:int '
      'category_ar:int speed_br:int enu_manage_uklon_id pms ' + COORDS + ' ' + IMPORT)
table('repair_speeds', 'repair_project_id ' + COORDS + ' speed1:int speed2:int speed3:int')
table('repair_train', 'repair_project_id enu_type_train_id')
table('repair_speed_tr', 'repair_train_id ' + COORDS + ' speed:int')
table('repair_oversteps', 'repair_project_id km ove2:int ove3:int ove4:int enu_grade_id')
table('repair_opmarks', 'repair_project_id km m profile')
table('repair_profmarks', 'repair_project_id km m profile')
table('repair_curves', 'repair_project_id ' + COORDS + ' prlength1 prlength2 prlevel prradius num_curve:int '
      'col_radius:int enu_side_id enu_norma_width_id')
table('repair_norma_level', 'repair_project_id ' + COORDS + ' enu_norma_level_id')
table('repair_estim', 'repair_project_id date_comp:now')
table('repair_sections', 'repair_estim_id enu_repair_section_type_id:int msr_trail_id date_estim:ts date_comp:now')
table('repair_sssp_in_year', 'repair_estim_id msr_trail_id sssp')

# --- station ways ---------------------------------------------------------
table('stw_park', 'adm_station_id enu_park_type_id name:t80 code:t16 bpd_id:int')
table('stw_way', 'stw_park_id adm_way_id enu_way_type_id code:t80 bpd_id:int')
table('stw_object', 'stw_park_id enu_object_type_id name:t80 len bpd_id:int')
table('stw_point_to_object', 'stw_way_id stw_object_id enu_point_object_type_id enu_side_id km m height '
      'height_apr:float bpd_id:int')
table('stw_function_to_point', 'stw_point_to_object_id enu_point_type_id')
table('stw_nst_picket', 'stw_way_id km piket:int len:int')
table('stw_trail', 'stw_way_id filename:t255 nvps:t64 date_trail:ts date_comp:now start_abs end_abs '
      'prog_version:t255 crv_count:int crv_date:ts crv_optics:small opmark_count:int opmark_date:ts')
table('stw_opmark', 'stw_trail_id abscoord height enu_opmark_type_id')
table('stw_opmark_to_point', 'stw_opmark_id stw_point_to_object_id')

# --- trips ----------------------------------------------------------------
KINDS = ('otst crv pasp stat zaz prof planspd jag opmark spala_marker per_kuz per_tel uklon pulled pr_ngr '
         'marker').split()
table('msr_trail', 'adm_way_id enu_type_of_trail_id nvps:t64 date_trail:ts date_comp:now filename:t255 '
      'start_abs end_abs ' + 'start_km start_m:real end_km end_m:real prog_version:t255 vps_vendor:t255 '
      'vps_model:t255 fio:t255 version_live:t32 source_live:t32 crv_optics:small reference_file:small '
      'enu_gn_515_id enu_iznos_type_id enu_crv_instruction_id '
      + ' '.join('%s_count:int %s_date:ts' % (k, k) for k in KINDS))
measured('msr_oversteps', 'enu_oversteps_type_id abscoord km m:int code_dpp:big start_abs end_abs val len '
         'degree:int speed1:int speed2:int speed3:int speedlim1:int speedlim2:int speedlim3:int amount:int '
         'penalty:int comment:t255 prefix:t255 has_restriction:int close_to:int close_limit:int exclude:small '
         'exclude_reason:t255 manual_exclude:small latitude longitude altitude start_latitude start_longitude '
         'start_altitude end_latitude end_longitude end_altitude norma:float bpd_level:int bpd_radius:int '
         'is_switch:small enu_corr_kind_id:int enu_corr_reason_id:int enu_corr_reason_metodica_id:int '
         'corr_link:big num_in_corr:small detect_time:ts picture:blob picture_mime_type:t64')
table('msr_speedlim_ovrst', 'msr_oversteps_id enu_type_train_id:int speed:int speedlim:int prog_version:t255')
COUNT_COLS = ' '.join(
    ['%s%d' % (p, i) for p in ('suzh', 'ush', 'u', 'p', 'r', 'rnr', 'rst') for i in range(1, 5)]
    + ['pr%d_%s' % (i, s) for s in ('left', 'right') for i in range(1, 5)]
    + 'plu ur_minus npsh ur usk usk_sk oshk olevel three_pr_left three_pr_right three_pr three_p three_r_left '
      'three_r_right r_plus_pr r_plus_p k100 k60 sh10 three_st zaz izn pr_is ner_prof three_rp oshp '
      'vert_long_jag gor_long_jag'.split())
measured('msr_count_oversteps', 'km start_abs end_abs first_overstep_coord last_overstep_coord '
         + ' '.join(c + ':int' for c in COUNT_COLS.split())
         + ' penalty:int crv_penalty:int extra_penalty:int enu_summ_mark_id:int enu_grk_mark_id:int '
         'has_restriction:int crv_has_restriction:int extra_has_restriction:int work_len relative_len speed:int '
         'speedlim:int speedlim_grk:int speed1:int speed2:int speedlim1:int speedlim2:int speedlim3:int '
         'has_tmp_restriction:int is_low_intens_line:int comment:t2000 grk_comment:t2000 extra_comment:t2000 '
         'picture_grk:blob picture_dop:blob penalty_before_corr:int enu_summ_mark_before_corr:int')
table('msr_speedlim_count_ovrst', 'msr_count_oversteps_id enu_type_train_id:int speed:int speedlim:int '
      'prog_version:t255')
measured('msr_check_sections', 'start_abs end_abs val norma valid:int enu_oversteps_type_id:int '
         'prog_version:t255')
measured('msr_pulled_rails', 'enu_width_type_id:int start_abs end_abs abscoord val len porog speed1:int '
         'speed2:int latitude longitude altitude')
measured('msr_impulse_jag', 'enu_side_id:int abscoord val len range porog comment:t255')
JAG = ' '.join('val_%s_%s_%s' % (a, b, s) for a in ('avg', 'sko') for b in ('long', 'mid', 'short')
               for s in ('r', 'l'))
measured('msr_short_jag', 'km:t32 ' + JAG + ' jag_max_long jag_max_mid jag_max_short run_count_long:int '
         'run_count_mid:int run_count_short:int jag_index_r jag_index_l prog_version:t255')
measured('msr_jag_plan_profile', 'jag otvod type_elem:t64 description:t255 abscoord len start_abs '
         'prog_version:t255')
measured('msr_railgap', 'enu_side_id:int temp km m gap_id:int enu_gaptype_id:int enu_nakltype_id:int '
         'enu_brace_type_id:int k_pros:int len_pros st_pros k_zaz:int has_ovrst_zaz:int k_vs:int '
         'has_ovrst_vs:int k_gs:int has_ovrst_gs:int k_def_r_n:int k_ne_vskr_styk:int k_ned_izbyt_bal:int '
         'k_neg_shp:int k_otkl_epury:int k_ots_podl:int k_ots_skrepl:int k_ots_st_b:int k_raz_upr_osn:int '
         'k_sm_gol_r:int k_vypl_bal:int speed_limit:int picture:blob picture_mime_type:t64')
measured('msr_way_marker', 'enu_marker_type_id:int abscoord latitude longitude ident_object:t255 '
         'way_marker_type:t64')
measured('msr_opmark', 'abscoord enu_opmark_type_id:int')
measured('msr_nst_km', 'km len data:ts ignore:t1')
measured('msr_spala_marker', 'abscoord name:t32')
measured('msr_ovr_canting', 'enu_side_id:int start_abs end_abs abscoord val_avg val_max val_min comment:t255')
CANT = ' '.join('%s_%s_%s' % (a, b, s) for a in ('pr', 'ngr')
                for b in ('avg', 'min', 'max', 'less_1div60', 'more_1div12') for s in ('l', 'r'))
measured('msr_sections_canting', 'enu_rails_type_id:int enu_brace_type_id:int speed_max:int ' + COORDS + ' '
         + CANT)
PPR = ' '.join('%s_%s_%s' % (a, b, s) for a in ('wear_vert', 'wear_int', 'wear_ext', 'wear_sum')
               for b in ('avg', 'max') for s in ('l', 'r')) + ' ' + ' '.join(
    '%s_%s_%s' % (a, b, s) for a in ('pr', 'ngr') for b in ('min', 'max', 'mo', 'sko') for s in ('l', 'r'))
measured('msr_ppr_stat_picket', 'prog_version:t255 km picket:int width_avg width_max ' + PPR)
table('speed_sections', 'msr_trail_id speed_project_id date_comp:now start_abs end_abs prog_version:t255')
table('speed_km_estim', 'speed_sections_id num_km:int start_abs end_abs ner_prof ner_plan otkl_level_plus '
      'otkl_level_minus otkl_shk_plus otkl_shk_minus sssp prog_version:t255')
measured('msr_profile_elem', 'start_abs end_abs start_height end_height type_elem:t64 latitude_start '
         'longitude_start altitude_start latitude_end longitude_end altitude_end uklon radius razn_ukl '
         'prog_version:t255')
measured('msr_cutting', 'enu_side_id:int ' + COORDS + ' len s_temp e_temp s_zaz e_zaz s_insulate:int '
         'e_insulate:int bgap_id:int egap_id:int')
measured('msr_exit_side_railway', 'start_abs end_abs prog_version:t255 latitude_start longitude_start '
         'altitude_start latitude_end longitude_end altitude_end')
measured('msr_ballast_prism', 'enu_side_id:int enu_crosstie_type_id:int start_abs end_abs val_min '
         'speed_max:int prog_version:t255 radius riht:t8')
measured('msr_crosstie_box_fill', 'enu_crosstie_type_id:int enu_ballast_type_id:int start_abs end_abs val '
         'prog_version:t255 radius')
measured('msr_equiv_taper', 'start_abs end_abs abscoord val porog podukl_max_l podukl_avg_l podukl_max_r '
         'podukl_avg_r width_avg width_max altitude latitude longitude')
STAT = ('sko_pit_l sko_pit_r sko_lvl sko_lvl_diff sko_width sko_rich_l sko_rich_r mo_pit_l mo_pit_r mo_lvl '
        'mo_lvl_diff mo_width mo_rich_l mo_rich_r start_abs end_abs all_points:big calc_points:big '
        'exclude_points:big sigma sssp sigma_hs sssp_hs plecho_val_min_l plecho_val_min_r plecho_len_less400_l '
        'plecho_len_less400_r ' + ' '.join(
            'podukl_len_%s_%s' % (b, s) for b in ('less_1_60', 'from_1_60_to_1_30', 'from_1_30_to_1_15',
                                                 'from_1_15_to_1_12', 'more_1_12') for s in ('l', 'r')))
measured('msr_sssp_km', 'km ' + STAT)
measured('msr_sssp_picket', 'km picket:int ' + STAT + ' ' + ' '.join(
    '%s_%s_%s' % (a, b, s) for a in ('sko', 'mo') for b in ('pr', 'ngr') for s in ('l', 'r')))
measured('msr_uklon', 'abscoord name_len:t64 len val porog')
measured('msr_uskor', 'abscoord val len speed_fact:int enu_uskor_type_id:int porog')
measured('msr_jag_uskor', 'abscoord len val jag_max jag_otvod_max speed_max:int type_elem:t64 '
         'description:t255 penalty:int prog_version:t255')
WEAR = ('has_curve:int wear_avg wear_max wear_unload_avg wear_unload_max ' + ' '.join(
    'wear_vert_%s_%s' % (b, s) for b in ('avg', 'max', 'len_over4', 'len_over10', 'len_over13')
    for s in ('l', 'r')) + ' ' + ' '.join(
    'wear_%s_%s_%s' % (a, b, s) for a in ('int', 'ext', 'sum', 'priv_curve', 'priv_pr') for b in ('avg', 'max')
    for s in ('l', 'r')))
measured('msr_wear_picket', 'km picket:int start_abs end_abs ' + WEAR)
measured('msr_zaz', 'abscoord val enu_side_id:int exclude:small temperature')
measured('msr_zaz_magn', 'abscoord val enu_side_id:int exclude:small temperature')
measured('msr_per_kuz', 'abscoord start_abs end_abs val len porog speed1:int speed2:int comment:t255 '
         'prog_version:t255')
measured('msr_per_tel', 'abscoord start_abs end_abs val len porog speed1:int speed2:int comment:t255 '
         'prog_version:t255')

# --- curve tables: four families of the same shape ------------------------
CURVE_FAMILIES = {  # table kind -> tables of main ways, station ways, model curves, planned speeds
    1: ('msr_plan_elem', 'stw_plan_elem', 'msr_plan_elem_model', None),
    2: ('msr_curve', 'stw_curve', 'msr_curve_model', 'speed_curve_estim'),
    3: ('msr_curve_mark', 'stw_curve_mark', 'msr_curve_mark_model', 'speed_curve_mark'),
    4: ('msr_elcurve', 'stw_elcurve', 'msr_elcurve_model', 'speed_elcurve_estim'),
    5: ('msr_curve_anp_tr', None, 'msr_curve_model_anp_tr', None),
    6: ('msr_elcurve_anp_tr', None, 'msr_elcurve_model_anp_tr', None),
    7: ('msr_curve_spdarea_prk', 'stw_curve_spdarea_prk', 'msr_curve_model_spdarea', 'speed_curve_spdarea'),
    8: ('msr_curve_spdarea_tr', None, 'msr_curve_model_spdarea_tr', None),
    9: ('msr_elcurve_spdarea_prk', 'stw_elcurve_spdarea_prk', 'msr_elcurve_model_spdarea',
        'speed_elcurve_spdarea'),
    10: ('msr_elcurve_spdarea_tr', None, 'msr_elcurve_model_spdarea_tr', None),
    11: ('msr_curve_picket_spd_prk', 'stw_curve_picket_spd_prk', None, 'speed_curve_picket_spd'),
    12: ('msr_curve_picket_wear', None, None, None),
    13: ('msr_rails_length', None, None, None),
    14: ('msr_wear_density', None, None, None),
    15: ('msr_wear_oversteps', None, None, None),
    16: ('msr_wear_unload_oversteps', None, None, None),
    17: ('msr_ext_wear_oversteps', None, None, None),
    18: ('msr_spd_vspr', None, None, None),
    19: (None, None, 'msr_line_elem_model', None),
    20: ('msr_wear_len', None, None, None),
}
OWNERS = ('msr_trail', 'stw_trail', 'msr_trail', 'speed_sections')
# the parent of each table kind: 0 the owner row, else another table kind
PARENT_KIND = {1: 0, 2: 1, 3: 2, 4: 2, 5: 2, 6: 4, 7: 2, 8: 2, 9: 4, 10: 4, 11: 2, 12: 2, 13: 2, 14: 2,
               15: 2, 16: 2, 17: 2, 18: 1, 19: 1, 20: 2}
CURVE_COLUMNS = {
    'msr_curve': 'prog_version:text enu_side_id:int enu_waycat_id:int radius_avg_circ radius_max_circ radius_min_circ number_in_trail:int angle lvl_avg_circ lvl_max_circ lvl_min_circ width_avg_circ width_max_circ width_min_circ incr_width_plus_max incr_width_plus_avg incr_width_minus_max incr_width_minus_avg wear_unload_avg wear_unload_max wear_unload_bug_percent ext_wear_max wear_len_over6 wear_len_over10 wear_len_over15 wear_bug_percent width_bug_percent wear_avg wear_max degr_wear_max:int anp_pass_max anp_pass_max_abs anp_truck_max anp_truck_max_abs anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max psi_truck_max_abs anp_truck_max_v60 anp_truck_avg_v60 spd_anp_plus_03 spd_anp_minus_03 anp_pass_max_porog anp_pass_avg_porog anp_truck_max_porog anp_truck_avg_porog psi_pass_max_porog psi_truck_max_porog p_crv p_lvl p_coord p_anp p_int degr_crv:int degr_lvl:int degr_coord:int degr_anp:int picture:blob picture_mime_type:text',
    'msr_curve_anp_tr': 'enu_type_train_id:int anp_max anp_max_abs anp_avg psi_max psi_max_abs anp_max_porog anp_avg_porog psi_max_porog prog_version:text',
    'msr_curve_mark': 'crv_abs crv_value lvl_abs lvl_value num_model_mark:int num_mark:int latitude longitude altitude prog_version:text',
    'msr_curve_mark_model': 'crv_abs crv_value lvl_abs lvl_value num_model_mark:int num_mark:int latitude longitude altitude prog_version:text',
    'msr_curve_model': 'prog_version:text enu_side_id:int enu_waycat_id:int radius_avg_circ radius_max_circ radius_min_circ num_pasp:int angle_model enu_model_status_id:int description:text level_pasp_avg_circ level_pasp_max_circ level_pasp_min_circ level_fact_avg_circ anp_pass anp_truck anp_avg psi_pass psi_truck plan_delta_avg plan_delta_max level_delta_avg level_delta_max olevel_max_1 olevel_max_2 olevel_avg_1 olevel_avg_2 picture:blob picture_mime_type:text',
    'msr_curve_model_anp_tr': 'enu_type_train_id:int anp psi prog_version:text',
    'msr_curve_model_spdarea': 'start_abs end_abs spd_vmodel_pass:int spd_vmodel_truck:int spd_vmodel_avg:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'msr_curve_model_spdarea_tr': 'start_abs end_abs enu_type_train_id:int spd_vmodel:int spd_vkr:int spd_viz:int spd_vpr:int prog_version:text',
    'msr_curve_picket_spd_prk': 'km_piket:int num_piket:int is_limit_vkr_pass:int is_limit_vkr_truck:int is_limit_vpr_pass:int is_limit_vpr_truck:int is_limit_viz_pass:int is_limit_viz_truck:int prog_version:text',
    'msr_curve_picket_wear': 'km_piket:int num_piket:int start_abs end_abs wear_max_piket wear_avg_piket wear_sko wear_bug_percent wear_unload_max wear_unload_avg wear_unload_bug_percent width_max_piket width_avg_piket width_sko width_bug_percent spd_vpz_pass:int spd_wear_pass:int spd_vpz_truck:int spd_wear_truck:int spd_vpz_max:int spd_wear_max:int degr_wear_max:int wear_metr_5_12:int wear_metr_12_15:int wear_metr_15_20:int wear_metr_over20:int wear_count_12_15:int wear_count_15_20:int wear_count_over20:int wear_unload_metr_5_12:int wear_unload_metr_12_15:int wear_unload_metr_15_20:int wear_unload_metr_over20:int wear_unload_count_12_15:int wear_unload_count_15_20:int wear_unload_count_over20:int picture:blob picture_mime_type:blob prog_version:text',
    'msr_curve_spdarea_prk': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int spd_vizn:int prog_version:text',
    'msr_curve_spdarea_tr': 'start_abs end_abs enu_type_train_id:int spd_vpz:int spd_vkr:int spd_viz:int spd_vpr:int spd_vizn:int prog_version:text',
    'msr_elcurve': 'prog_version:text radius_max_circ radius_min_circ radius_avg_circ radius_number:int angle lvl_avg_circ lvl_max_circ lvl_min_circ anp_pass_max_porog anp_pass_avg_porog anp_truck_max_porog anp_truck_avg_porog psi_pass_max_porog psi_truck_max_porog o_crv_max_1 o_crv_avg_1 o_lvl_max_1 o_lvl_avg_1 o_crv_max_2 o_crv_avg_2 o_lvl_max_2 o_lvl_avg_2 wear_avg wear_max wear_metr_5_12:int wear_metr_12_15:int wear_metr_15_20:int wear_metr_over20:int wear_sko degr_wear_max:int num_mark_1:int num_mark_2:int num_mark_3:int num_mark_4:int wear_unload_avg wear_unload_max wear_unload_bug_percent ext_wear_max width_avg_circ width_max_circ width_min_circ corr_wear wear_bug_percent width_bug_percent corr_wear_bug_percent anp_pass_max anp_pass_max_abs anp_truck_max anp_truck_max_abs anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max psi_truck_max_abs is_limit_anp:int is_limit_psi:int is_limit_tap:int is_limit_tap_1:int is_limit_tap_2:int lvl_truck_optimal:int anp_truck_optimal:int anp_avg val_pull_max val_pull_avg porog_pull',
    'msr_elcurve_model': 'prog_version:text radius_max_circ radius_min_circ radius_avg_circ radius_model_number:int angle_model level_fact_avg_circ level_pasp_avg_circ level_pasp_max_circ level_pasp_min_circ olevel_max_1 olevel_avg_1 olevel_max_2 olevel_avg_2 anp_pass anp_truck anp_avg psi_pass psi_truck plan_delta_avg plan_delta_max level_delta_avg level_delta_max',
    'msr_elcurve_model_spdarea': 'start_abs end_abs spd_vmodel_pass:int spd_vmodel_truck:int spd_vmodel_avg:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'msr_elcurve_model_spdarea_tr': 'start_abs end_abs enu_type_train_id:int spd_vmodel:int spd_vkr:int spd_viz:int spd_vpr:int prog_version:text',
    'msr_elcurve_spdarea_prk': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int spd_vizn:int prog_version:text',
    'msr_elcurve_spdarea_tr': 'start_abs end_abs enu_type_train_id:int spd_vpz:int spd_vkr:int spd_viz:int spd_vpr:int spd_vizn:int prog_version:text',
    'msr_line_elem_model': 'msr_plan_elem_model_id:id start_abs end_abs max_otkl angle altitude_start latitude_start longitude_start altitude_end latitude_end longitude_end prog_version:text',
    'msr_plan_elem': 'enu_elem_type_id:id start_abs end_abs prog_version:text altitude_start latitude_start longitude_start altitude_end latitude_end longitude_end',
    'msr_plan_elem_model': 'enu_elem_type_id:id start_abs end_abs prog_version:text altitude_start latitude_start longitude_start altitude_end latitude_end longitude_end max_otkl',
    'msr_rails_length': 'start_abs end_abs wear_avg wear_max wear_bug_percent wear_unload_max wear_unload_avg wear_unload_bug_percent width_avg width_max width_bug_percent spd_wear_pass:int spd_wear_truck:int',
    'msr_spd_vspr': 'msr_plan_elem_id:id msr_spd_vspr:int prog_version:text',
    'msr_wear_density': 'range_start range_end density prog_version:text',
    'msr_wear_len': 'enu_wear_len_id:int enu_thread_type_id:int start_abs end_abs prog_version:text',
    'speed_curve_estim': 'speed_sections_id:int prog_version:text enu_side_id:int enu_waycat_id:int radius_avg_circ radius_max_circ radius_min_circ number_in_trail:int angle lvl_avg_circ lvl_max_circ lvl_min_circ width_avg_circ width_max_circ width_min_circ incr_width_plus_max incr_width_plus_avg incr_width_minus_max incr_width_minus_avg wear_len_over6 wear_len_over10 wear_len_over15 wear_bug_percent width_bug_percent wear_avg wear_max degr_wear_max:int anp_pass_max anp_pass_max_abs anp_truck_max anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max anp_truck_max_v60 anp_truck_avg_v60 spd_anp_plus_03 spd_anp_minus_03 p_crv p_lvl p_coord p_anp p_int degr_crv:int degr_lvl:int degr_coord:int degr_anp:int picture:blob picture_mime_type:text',
    'speed_curve_mark': 'crv_abs crv_value lvl_abs lvl_value num_model_mark:int num_mark:int latitude longitude altitude prog_version:text',
    'speed_curve_spdarea': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'speed_elcurve_estim': 'prog_version:text radius_max_circ radius_min_circ radius_avg_circ radius_number:int angle lvl_avg_circ lvl_max_circ lvl_min_circ o_crv_max_1 o_crv_avg_1 o_lvl_max_1 o_lvl_avg_1 o_crv_max_2 o_crv_avg_2 o_lvl_max_2 o_lvl_avg_2 wear_avg wear_max degr_wear_max:int width_avg_circ width_max_circ width_min_circ corr_wear wear_bug_percent width_bug_percent corr_wear_bug_percent anp_pass_max anp_pass_max_abs anp_truck_max anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max is_limit_anp:int is_limit_psi:int is_limit_tap:int',
    'speed_elcurve_spdarea': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'stw_curve': 'prog_version:text enu_side_id:int enu_waycat_id:int radius_avg_circ radius_max_circ radius_min_circ number_in_trail:int angle lvl_avg_circ lvl_max_circ lvl_min_circ width_avg_circ width_max_circ width_min_circ incr_width_plus_max incr_width_plus_avg incr_width_minus_max incr_width_minus_avg wear_len_over6 wear_len_over10 wear_len_over15 wear_bug_percent width_bug_percent wear_avg wear_max tangent_1 tangent_2 anp_pass_max anp_pass_max_abs anp_truck_max anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max anp_truck_max_v60 anp_truck_avg_v60 spd_anp_plus_03 spd_anp_minus_03 p_crv p_lvl p_coord p_anp p_int degr_crv:int degr_lvl:int degr_coord:int degr_anp:int picture:blob picture_mime_type:text',
    'stw_curve_mark': 'crv_abs crv_value lvl_abs lvl_value num_model_mark:int num_mark:int latitude longitude altitude prog_version:text',
    'stw_curve_picket_spd_prk': 'km_piket:int num_piket:int is_limit_vkr_pass:int is_limit_vkr_truck:int is_limit_vpr_pass:int is_limit_vpr_truck:int is_limit_viz_pass:int is_limit_viz_truck:int prog_version:text',
    'stw_curve_spdarea_prk': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'stw_elcurve': 'prog_version:text radius_max_circ radius_min_circ radius_avg_circ radius_number:int angle lvl_avg_circ lvl_max_circ lvl_min_circ o_crv_max_1 o_crv_avg_1 o_lvl_max_1 o_lvl_avg_1 o_crv_max_2 o_crv_avg_2 o_lvl_max_2 o_lvl_avg_2 wear_avg wear_max tangent width_avg_circ width_max_circ width_min_circ corr_wear wear_bug_percent width_bug_percent corr_wear_bug_percent anp_pass_max anp_pass_max_abs anp_truck_max anp_pass_avg anp_truck_avg psi_pass_max psi_pass_max_abs psi_truck_max',
    'stw_elcurve_spdarea_prk': 'start_abs end_abs spd_vpz_pass:int spd_vpz_truck:int spd_vkr_pass:int spd_vkr_truck:int spd_viz_pass:int spd_viz_truck:int spd_vpr_pass:int spd_vpr_truck:int prog_version:text',
    'stw_plan_elem': 'enu_elem_type_id:id start_abs end_abs prog_version:text',
}

CURVE_COLUMNS['msr_wear_oversteps'] = 'porog max_wear max_wear_abs start_abs end_abs prog_version:text'
CURVE_COLUMNS['msr_wear_unload_oversteps'] = 'porog max_wear_unload max_wear_unload_abs start_abs end_abs prog_version:text'
CURVE_COLUMNS['msr_ext_wear_oversteps'] = 'porog max_ext_wear max_ext_wear_abs start_abs end_abs prog_version:text'
CURVE_COLUMNS['msr_elcurve_anp_tr'] = CURVE_COLUMNS['msr_curve_anp_tr']
CURVE_COLUMNS['msr_elcurve_model_anp_tr'] = CURVE_COLUMNS['msr_curve_model_anp_tr']
CURVE_COLUMNS['speed_curve_picket_spd'] = CURVE_COLUMNS['msr_curve_picket_spd_prk']


for kind, tables in sorted(CURVE_FAMILIES.items()):
    for fam, name in enumerate(tables):
        if not name:
            continue
        pk = PARENT_KIND[kind]
        parent = OWNERS[fam] if pk == 0 else CURVE_FAMILIES[pk][fam]
        if parent is None:  # planned-speed curves hang on their section directly
            parent = OWNERS[fam]
        # the families share one shape: every table of a kind has the columns of all of them
        cols = []
        for other in tables:
            for c in CURVE_COLUMNS.get(other, '').split() if other else []:
                if c not in cols and c.split(':')[0] != 'speed_sections_id':
                    cols.append(c)
        if not cols:
            cols = 'start_abs end_abs prog_version:text'.split()
        if kind in (18, 19):
            cols = CURVE_COLUMNS[name].split()
        # untyped curve columns hold reals whatever their names say
        cols = ['picture_mime_type:t64' if c.startswith('picture_mime_type') else c if ':' in c else c + ':real'
                for c in cols]
        cols = [c for c in cols if not c.startswith(parent + '_id')]
        date = ' date_comp:now' if kind == 1 else ''
        table(name, parent + '_id' + date + ' ' + ' '.join(cols))
        if kind == 2 and name != 'msr_curve_model':
            TABLES[name] += ' description:text'

# --- enumerations ---------------------------------------------------------
for name, cols in [
        ('enu_dir_type', 'name'), ('enu_dist_name', 'name s_name:t32'), ('enu_station_type', 'stype name'),
        ('enu_point_object_type', 'number:int stype name'), ('enu_side', 'name s_name:t32'),
        ('enu_cross_mark', 'mark:t64 len itype:int'), ('enu_switch_dir', 'name name2:t32'),
        ('enu_park_type', 'ptype:t64 name'), ('enu_way_type', 'wtype:t64 name'), ('enu_object_type', 'stype name'),
        ('enu_point_type', 'name'), ('enu_tempspeed_reason', 'name s_name:t32'),
        ('enu_type_train', 'name s_name:t32'), ('enu_grade', 'cmark:t32 name'),
        ('enu_norma_width', 'norma:int'), ('enu_norma_level', 'side:t64 norma:int'),
        ('enu_norma_diameter', 'norma:int'), ('enu_waycat', 'name'), ('enu_wayclass', 'name'),
        ('enu_brace_type', 'type_of_brace:t64'), ('enu_rails_type', 'type_of_rail:t64 rail_head:t64'),
        ('enu_crosstie_type', 'name'), ('enu_repair_type', 'name'), ('enu_manage_uklon', 'name uklon'),
        ('enu_lineclass', 'name'), ('enu_special_lines', 'name s_name:t32'), ('enu_climate', 'name'),
        ('enu_machine_type', 'name s_name:t32'), ('enu_opmark_type', 'number:int stype small:t32 name'),
        ('enu_marker_type', 's_name:t32 name'), ('enu_oversteps_type', 'name s_name:t64'),
        ('enu_elem_type', 'name'), ('enu_width_type', 'name'), ('enu_gaptype', 'name'),
        ('enu_nakltype', 'name'), ('enu_ballast_type', 'name'), ('enu_uskor_type', 'name'),
        ('enu_wear_len', 'name'), ('enu_thread_type', 'name'), ('enu_model_status', 'name'),
        ('enu_summ_mark', 'name'), ('enu_grk_mark', 'name'), ('enu_gn_515', 'name'), ('enu_iznos_type', 'name'),
        ('enu_crv_instruction', 'name'), ('enu_type_of_trail', 'name'), ('enu_corr_kind', 'name'),
        ('enu_corr_reason', 'name'), ('enu_corr_reason_metodica', 'name'), ('enu_bridge_type', 'name'),
        ('enu_repair_section_type', 'name')]:
    enum(name, cols)

# --- column types -----------------------------------------------------------
TYPE_WORDS = {
    'int': 'INTEGER', 'big': 'BIGINT', 'small': 'SMALLINT', 'real': 'DOUBLE PRECISION', 'float': 'FLOAT',
    'date': 'DATE', 'ts': 'TIMESTAMP', 'blob': 'BLOB SUB_TYPE 0', 'text': 'VARCHAR(255)', 'id': 'BIGINT',
    'now': 'TIMESTAMP DEFAULT CURRENT_TIMESTAMP', 'date_from': "DATE DEFAULT '01.01.1970'",
    'date_to': "DATE DEFAULT '31.12.9999'", 'int_key': 'INTEGER NOT NULL',
}
TEXTS = {'name': 255, 'comment': 255, 'description': 255, 'fio': 255, 'stype': 255, 'code': 16}
INT_NAMES = re.compile(r'^(km|.*_km|num_km|num|.*_count|speed\d*|speedlim\d*|spd_.*|degr_.*|.*_number|'
                       r'number_.*|num_.*|is_.*|has_.*|picket|piket|.*_piket)$')


def column_type(tbl, col, word):
    if word:
        if word in TYPE_WORDS:
            return TYPE_WORDS[word]
        if re.fullmatch(r't\d+', word):
            return 'VARCHAR(%s)' % word[1:]
        return word
    if col == 'id':
        return 'BIGINT'
    if col.endswith('_id'):
        return 'BIGINT'
    if col in TEXTS:
        return 'VARCHAR(%d)' % TEXTS[col]
    if col.endswith('_m') or col == 'm':
        return 'DOUBLE PRECISION' if tbl.startswith(('msr_', 'stw_', 'speed_')) else 'INTEGER'
    if INT_NAMES.match(col):
        return 'INTEGER'
    return 'DOUBLE PRECISION'


# --- keys ---------------------------------------------------------------------
# parents whose rows own the child rows: deleting the parent deletes them
OWNING = {'msr_trail', 'stw_trail', 'speed_sections', 'speed_project', 'repair_project', 'repair_estim',
          'repair_train', 'stw_opmark', 'stw_point_to_object', 'stw_object', 'apr_curve', 'adm_vekton_code',
          'msr_oversteps', 'msr_count_oversteps'}
for kind, tables in CURVE_FAMILIES.items():
    OWNING.update(t for t in tables if t)


def owning(parent):
    return parent in OWNING or parent.endswith('_period')


def short(name, limit=31):
    return name[:limit].upper()


SECTION = '(start_km < end_km or (start_km = end_km and start_m < end_m))'
CRV_SECTION = '(crv_start_km < crv_end_km or (crv_start_km = crv_end_km and crv_start_m < crv_end_m))'
LVL_SECTION = '(lvl_start_km < lvl_end_km or (lvl_start_km = lvl_end_km and lvl_start_m < lvl_end_m))'
CONSTRAINTS = []  # (name, table, 'unique' | 'check', columns or condition)
# The error-text table also knows constraint names of tables this schema does
# not have: UNQ_OBJECT_CODE, UNQ_OBJECT_NAME, UNQ_LONG_MARKS, VALID_BRIDGE_PERIOD,
# VALID_TUNNEL_PERIOD (bridges and tunnels have validity only through their
# section periods), UNQ_KM_ESTIM_REPAIR, UNQ_COMPLETE_FILL (a table with a
# TABLE_NAME column), UNQ_ISSO and CHECK_ISSO_SECTION (structures are stored as
# bridge, tunnel and crossing sections), UNQ_REP*_TR (repair curve results by
# train kind) and the *RMNK* names (separate РМН-К copies of the a-priori
# tables; the imports write into the a-priori tables themselves).


def unique(name, tbl, cols):
    CONSTRAINTS.append((name, tbl, 'unique', cols))


def check(name, tbl, cond):
    CONSTRAINTS.append((name, tbl, 'check', cond))


def not_space(name, tbl, col):
    check(name, tbl, "trim(%s) <> ''" % col)


def period(stem, tbl, keys='adm_way_id, start_date', valid='start_date < end_date'):
    unique('UNQ_%s_PERIOD' % stem, tbl, keys)
    check('VALID_%s_PERIOD' % stem, tbl, valid)


def sections(stem, tbl, unq=None, chk=None, period_stem=None, extra='', period_keys='adm_way_id, start_date',
             period_valid='start_date < end_date'):
    period(period_stem or stem, tbl + '_period', period_keys, period_valid)
    unique(unq or 'UNQ_%s' % stem, tbl, '%s_period_id, %sstart_km, start_m' % (tbl, extra))
    if chk is not False:
        check(chk or 'CHECK_%s_SECTION' % stem, tbl, SECTION)


unique('UNQ_VERSION_VERSION', 'srv_version', 'version')
for stem, tbl, c, n in [('ROAD', 'adm_road', 'R', 'R'), ('DIRECTION', 'adm_direction', 'D', 'D'),
                        ('NOD', 'adm_nod', 'N', 'N'), ('DISTANTION', 'adm_distantion', 'DIST', 'DIST'),
                        ('WAY', 'adm_way', 'W', None), ('STATION', 'adm_station', 'S', 'S')]:
    keys = {'adm_way': 'adm_direction_id, code', 'adm_nod': 'adm_road_id, code',
            'adm_distantion': 'adm_road_id, enu_dist_name_id, code', 'adm_station': 'adm_road_id, code'}
    unique('UNQ_%s_CODE' % stem, tbl, keys.get(tbl, 'code'))
    if stem == 'DISTANTION':
        check('VALID_DISTANTION_NOD_ID', tbl, 'adm_nod_id is null or exists (select 1 from adm_nod n '
              'where n.id = adm_nod_id and n.adm_road_id = adm_distantion.adm_road_id)')
    check('VALID_%s_PERIOD' % stem, tbl, 'start_date < end_date')
    not_space('%sCODE_NOT_SPACE' % c, tbl, 'code')
    if n:
        not_space('%sNAME_NOT_SPACE' % n, tbl, 'name')
for stem, tbl, parent in [('PCHU', 'adm_pchu', 'adm_distantion_id'), ('PD', 'adm_pd', 'adm_pchu_id'),
                          ('PDB', 'adm_pdb', 'adm_pd_id')]:
    unique('UNQ_%s_CODE' % stem, tbl, parent + ', code')
    not_space('%sCODE_NOT_SPACE' % stem, tbl, 'code')
period('NON_STD_KM', 'tpl_nst_km_period')
unique('UNQ_NON_STD_KM', 'tpl_nst_km', 'tpl_nst_km_period_id, km')
check('NON_STD_KM_VALUE', 'tpl_nst_km', 'len between 1 and 10000')
check('NST_KM_START_M', 'tpl_nst_km', 'start_m >= 1')
check('VALID_NST_KM', 'tpl_nst_km', 'end_m > start_m')
sections('STATION_SECTION', 'tpl_station_section', chk='CHECK_STATION_SECTION')
sections('DISTANTION_SECTION', 'tpl_dist_section', unq='UNQ_DISTNATION_SECTION', chk='CHECK_DISTANTION_SECTION')
sections('PCHU_SECTION', 'tpl_pchu_section', chk='CHECK_PCHU_SECTION')
sections('PD_SECTION', 'tpl_pd_section', chk='CHECK_PD_SECTION')
sections('PDB_SECTION', 'tpl_pdb_section', chk='CHECK_PDB_SECTION')
period('SWITCH', 'tpl_switch_period')
unique('UNQ_SWITCH', 'tpl_switch', 'tpl_switch_period_id, km, m, enu_side_id')
sections('SPEED', 'apr_speed')
check('CHECK_APR_SPEED_SPEEDS_VALUE', 'apr_speed', 'coalesce(speed1, 0) <= 160 and coalesce(speed2, 0) <= 160 '
      'and coalesce(speed3, 0) <= 90')
period('SPEED_TR', 'apr_speed_tr_period', 'adm_way_id, enu_type_train_id, start_date')
unique('UNQ_APR_SPEED_TR', 'apr_speed_tr', 'apr_speed_tr_period_id, start_km, start_m')
check('CHECK_APR_SPEED_TR', 'apr_speed_tr', SECTION)
check('CHECK_SPEED_TR_SPEED_VALUE', 'apr_speed_tr', 'speed <= 350')
sections('WIDTH', 'apr_norma_width')
sections('CATEGORY', 'apr_waycat')
sections('NLEVEL', 'apr_norma_level')
# A restriction's period is its own dates: one a way and date pair, so that two restrictions of
# the same start with other ends (an extended one too) and a restriction of a single day have one.
sections('TEMPSPEED', 'apr_tempspeed', period_keys='adm_way_id, start_date, end_date',
         period_valid='start_date <= end_date')
check('CHECK_APR_TEMPSPEED_V_VALUE', 'apr_tempspeed', 'coalesce(speed1, 0) <= 140 and coalesce(speed2, 0) <= 90 '
      'and coalesce(speed3, 0) <= 90')
sections('BOLTSLOT', 'apr_boltslot')
sections('CROSSINGS', 'apr_crossings', unq='UNQ_CROSSINGS')
period('PROFMARKS', 'apr_profmarks_period')
unique('UNQ_PROFMARKS', 'apr_profmarks', 'apr_profmarks_period_id, km, m')
sections('CROSSTIE', 'apr_crosstie')
sections('STRAIGHT_SIDE', 'apr_straight_side')
sections('CHECK_SECTIONS', 'apr_check_sections', chk='CHECK_CHECK_SECTIONS')
check('AVG_WIDTH_VALUE', 'apr_check_sections', 'avg_width between 1500 and 1600')
check('AVG_LEVEL_VALUE', 'apr_check_sections', 'avg_level between -200 and 200')
check('SKO_WIDTH_VALUE', 'apr_check_sections', 'sko_width >= 0')
check('SKO_LEVEL_VALUE', 'apr_check_sections', 'sko_level >= 0')
sections('LONG_RAILS', 'apr_long_rails', extra='enu_side_id, ')
sections('RAILS_SECTIONS', 'apr_rails_sections', chk='CHECK_RAILS_SECTIONS')
sections('BRIDGE_SECTION', 'bld_bridge_section', chk='CHECK_BRIDGE_SECTION')
sections('TUNNEL_SECTION', 'bld_tunnel_section', chk='CHECK_TUNNEL_SECTION')
sections('CLASS', 'apr_wayclass')
sections('GNSS', 'apr_gnss', chk=False)
unique('UNQ_GNSS', 'apr_gnss', 'apr_gnss_period_id, km, m')
CONSTRAINTS[:] = [c for c in CONSTRAINTS if not (c[0] == 'UNQ_GNSS' and 'start_km' in c[3])]
period('INSULATED_JOINT', 'apr_insulated_joint_period')
unique('UNQ_INSULATED_JOINT', 'apr_insulated_joint', 'apr_insulated_joint_period_id, km, m')
unique('UNQ_CLLINE', 'apr_lineclass', 'adm_way_id, start_km, start_m')
check('CHECK_CLLINE_SECTION', 'apr_lineclass', SECTION)
unique('UNQ_REPAIR', 'repair_project', 'adm_way_id, enu_repair_type_id, start_date, start_km, start_m')
check('VALID_REPAIR_PERIOD', 'repair_project', 'start_date <= end_date')
check('CHECK_REPAIR_SECTION', 'repair_project', SECTION)
check('CHECK_REPAIR_SPEEDS', 'repair_speeds', SECTION)
check('CHECK_REPAIR_SPEEDS_V_VALUE', 'repair_speeds', 'coalesce(speed1, 0) <= 250 and coalesce(speed2, 0) <= 140')
check('CHECK_REPAIR_SPEED_TR', 'repair_speed_tr', SECTION)
check('CHECK_REPSPEED_TR', 'repair_speed_tr', 'speed <= 350')
unique('UNQ_REPAIR_OVERSTEPS', 'repair_oversteps', 'repair_project_id, km')
unique('UNQ_REPAIR_PROFMARKS', 'repair_profmarks', 'repair_project_id, km, m')
unique('UNQ_REPAIR_OPMARKS', 'repair_opmarks', 'repair_project_id, km, m')
unique('UNQ_REPAIR_ESTIM', 'repair_estim', 'repair_project_id')
unique('UNQ_REPAIR_SECTIONS', 'repair_sections', 'repair_estim_id, enu_repair_section_type_id, msr_trail_id')
unique('UNQ_REPAIR_CURVES', 'repair_curves', 'repair_project_id, start_km, start_m')
check('REPAIR_CURVE_RADIUS', 'repair_curves', 'prradius > 0')
check('CHECK_REPAIR_NLEVEL', 'repair_norma_level', SECTION)
check('CHECK_SPEED_SPEEDS_V_VALUE', 'speed_speeds', 'coalesce(speed1, 0) <= 140 and coalesce(speed2, 0) <= 90')
unique('UNQ_TRAIL', 'msr_trail', 'filename')
unique('UNQ_STATION_WAY', 'stw_way', 'stw_park_id, code')
unique('UNQ_POINT_TO_OBJECT', 'stw_point_to_object', 'stw_way_id, stw_object_id, enu_point_object_type_id')
unique('UNQ_PARK', 'stw_park', 'adm_station_id, name')
unique('UNQ_POINT_TO_PRIV', 'stw_function_to_point', 'stw_point_to_object_id, enu_point_type_id')
unique('UNQ_MARK_TO_POINT', 'stw_opmark_to_point', 'stw_opmark_id, stw_point_to_object_id')
unique('UNQ_STATION_OBJECT', 'stw_object', 'stw_park_id, enu_object_type_id, name')
unique('UNQ_NON_STD_PK', 'stw_nst_picket', 'stw_way_id, km, piket')
check('LEN_PK_VALUE', 'stw_nst_picket', 'len between 0 and 1000')
check('NON_STD_PK_VALUE', 'stw_nst_picket', 'piket between 1 and 10')
period('CURVE', 'apr_curve_period')
unique('UNQ_CURVE', 'apr_curve', 'apr_curve_period_id, crv_start_km, crv_start_m')
check('CHECK_CURVE_SECTION', 'apr_curve', CRV_SECTION)
unique('UNQ_ELCURVE', 'apr_elcurve', 'apr_curve_id, crv_start_km, crv_start_m')
check('APR_ELCURVE_RADIUS', 'apr_elcurve', 'radius > 0')
check('APR_ELCURVE_IZNOS', 'apr_elcurve', 'wear >= 0')
check('APR_ELCURVE_CRVLEN', 'apr_elcurve', 'crv_len >= 0')
check('APR_ELCURVE_LVLLEN', 'apr_elcurve', 'lvl_len >= 0')
check('APR_ELCURVE_LVL_VALUE', 'apr_elcurve', 'lvl <= 150')
check('CHECK_ELCURVE_SECTION', 'apr_elcurve', 'lvl_start_km < crv_start_km or (lvl_start_km = crv_start_km '
      'and lvl_start_m <= crv_start_m)')
period('ZLINE', 'apr_zline_period')
unique('UNQ_APR_ZLINE_PLAN', 'apr_zline_plan', 'apr_zline_period_id, crv_start_km, crv_start_m')
check('CHECK_APR_ZLINE_PLAN', 'apr_zline_plan', CRV_SECTION)
unique('UNQ_APR_ZLINE_LEVEL', 'apr_zline_level', 'apr_zline_period_id, lvl_start_km, lvl_start_m')
check('CHECK_APR_ZLINE_LEVEL', 'apr_zline_level', LVL_SECTION)
unique('UNQ_TESTRUN', 'apr_testrun', 'adm_way_id, start_date, start_km, start_m')
check('VALID_TESTRUN_PERIOD', 'apr_testrun', 'start_date <= end_date')
check('CHECK_TESTRUN', 'apr_testrun', SECTION)
check('CHECK_TESTRUN_SPEED1_VALUE', 'apr_testrun', 'speed1 <= 70')
# measurement results
unique('UNQ_PLAN_ELEM', 'msr_plan_elem', 'msr_trail_id, start_abs, enu_elem_type_id')
unique('UNQ_PLAN_ELEM_MODEL', 'msr_plan_elem_model', 'msr_trail_id, start_abs, enu_elem_type_id')
unique('UNQ_CRV', 'msr_curve', 'msr_plan_elem_id, number_in_trail')
unique('UNQ_ELCRV', 'msr_elcurve', 'msr_curve_id, radius_number')
unique('UNQ_CRV_MODEL', 'msr_curve_model', 'msr_plan_elem_model_id, num_pasp')
unique('UNQ_ELCRV_MODEL', 'msr_elcurve_model', 'msr_curve_model_id, radius_model_number')
unique('UNQ_CURVE_MARK', 'msr_curve_mark', 'msr_curve_id, num_mark, crv_abs')
unique('UNQ_CURVE_MARK_MODEL', 'msr_curve_mark_model', 'msr_curve_model_id, num_mark, crv_abs')
unique('UNQ_CURVE_SPDAREA', 'msr_curve_spdarea_prk', 'msr_curve_id, start_abs')
unique('UNQ_ELCURVE_SPDAREA', 'msr_elcurve_spdarea_prk', 'msr_elcurve_id, start_abs')
unique('UNQ_CURVE_MODEL_SPDAREA', 'msr_curve_model_spdarea', 'msr_curve_model_id, start_abs')
unique('UNQ_ELCURVE_MODEL_SPDAREA', 'msr_elcurve_model_spdarea', 'msr_elcurve_model_id, start_abs')
unique('UNQ_CURVE_SPD_TR', 'msr_curve_spdarea_tr', 'msr_curve_id, enu_type_train_id, start_abs')
unique('UNQ_ELCURVE_SPD_TR', 'msr_elcurve_spdarea_tr', 'msr_elcurve_id, enu_type_train_id, start_abs')
unique('UNQ_CURVE_ANP_TR', 'msr_curve_anp_tr', 'msr_curve_id, enu_type_train_id')
unique('UNQ_ELCURVE_ANP_TR', 'msr_elcurve_anp_tr', 'msr_elcurve_id, enu_type_train_id')
unique('UNQ_CURVE_PICKET_SPD', 'msr_curve_picket_spd_prk', 'msr_curve_id, km_piket, num_piket')
unique('UNQ_CURVE_PICKET_WEAR', 'msr_curve_picket_wear', 'msr_curve_id, km_piket, num_piket')
unique('UNQ_RAILS_LENGTH', 'msr_rails_length', 'msr_curve_id, start_abs')
unique('UNQ_WEAR_DENSITY', 'msr_wear_density', 'msr_curve_id, range_start')
unique('UNQ_SSSP_KM', 'msr_sssp_km', 'msr_trail_id, km, start_abs')
unique('UNQ_SSSP_PICKET', 'msr_sssp_picket', 'msr_trail_id, km, picket, start_abs')
unique('UNQ_JAG_PLAN_PROFILE', 'msr_jag_plan_profile', 'msr_trail_id, type_elem, abscoord, start_abs, jag')
unique('UNQ_PROFILE_ELEM', 'msr_profile_elem', 'msr_trail_id, start_abs')
unique('UNQ_OVRSTPS', 'msr_oversteps', 'msr_trail_id, enu_oversteps_type_id, abscoord, val, degree')
unique('UNQ_COUNT_OVERSTEPS', 'msr_count_oversteps', 'msr_trail_id, km, start_abs')
unique('UNQ_SPEEDLIM_OVRST', 'msr_speedlim_ovrst', 'msr_oversteps_id, enu_type_train_id')
unique('UNQ_PER_KUZ', 'msr_per_kuz', 'msr_trail_id, abscoord')
unique('UNQ_PER_TEL', 'msr_per_tel', 'msr_trail_id, abscoord')
unique('UNQ_UKLON', 'msr_uklon', 'msr_trail_id, abscoord, name_len')
unique('UNQ_ZAZ', 'msr_zaz', 'msr_trail_id, abscoord, enu_side_id')


def columns_of(tbl):
    seen = []
    result = []
    for spec in TABLES[tbl].split():
        col, _, word = spec.partition(':')
        if col in seen:
            continue
        seen.append(col)
        result.append((col, word))
    return result


def emit():
    out = ['-- Schema of the measurement and track database, version 1400.',
           '-- Generated by tools/gen_schema.py; edit the generator, not this file.',
           '-- Run as one script: the statements end with ";" and the routines with "^".', '']
    names = {}
    fks = []
    for tbl in ORDER:
        cols = columns_of(tbl)
        lines = []
        for col, word in cols:
            if col == 'id' and word != 'int_key':
                lines.append('  id BIGINT GENERATED BY DEFAULT AS IDENTITY')
                continue
            lines.append('  %s %s' % (col, column_type(tbl, col, word)))
            if col.endswith('_id') and col != 'id' and word in ('', 'id'):
                parent = col[:-3]
                if parent in TABLES and not parent.startswith('enu_'):
                    fks.append((tbl, col, parent))
        lines.append('  CONSTRAINT %s PRIMARY KEY (id)' % short('PK_' + tbl))
        out.append('CREATE TABLE %s (\n%s\n);' % (tbl, ',\n'.join(lines)))
        out.append('')
    for name, tbl, kind, what in CONSTRAINTS:
        assert tbl in TABLES, (name, tbl)
        assert name not in names, name
        names[name] = tbl
        have = {c for c, _ in columns_of(tbl)}
        if kind == 'unique':
            for c in what.split(','):
                assert c.strip() in have, (name, tbl, c)
            out.append('ALTER TABLE %s ADD CONSTRAINT %s UNIQUE (%s);' % (tbl, name, what))
        else:
            out.append('ALTER TABLE %s ADD CONSTRAINT %s CHECK (%s);' % (tbl, name, what))
    out.append('')
    counters = {}
    for tbl, col, parent in fks:
        base = 'FK_' + tbl
        counters[base] = counters.get(base, 0) + 1
        suffix = '_%d' % counters[base]
        name = short(base, 31 - len(suffix)) + suffix.upper()
        assert name not in names, name
        names[name] = tbl
        rule = ' ON DELETE CASCADE' if owning(parent) else ''
        out.append('ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (id)%s;'
                   % (tbl, name, col, parent, rule))
    out.append('')
    for tbl, cols in INDICES:
        name = short('IDX_%s_%s' % (tbl, cols.replace(', ', '_')))
        out.append('CREATE INDEX %s ON %s (%s);' % (name, tbl, cols))
    for name, tbl, cols in DESCENDING_INDICES:
        out.append('CREATE DESCENDING INDEX %s ON %s (%s);' % (name, tbl, cols))
    for name, tbl, expression in COMPUTED_INDICES:
        out.append('CREATE INDEX %s ON %s COMPUTED BY (%s);' % (name, tbl, expression))
    out.append('')
    routines = os.path.join(HERE, 'schema_routines.sql')
    if os.path.exists(routines):
        out.append(open(routines, encoding='utf-8').read().rstrip('\n'))
    return '\n'.join(out) + '\n'


# lookups that the programs run often and no key covers
INDICES = [('msr_trail', 'adm_way_id, date_trail'), ('stw_trail', 'filename'),
           ('apr_crv_points', 'adm_way_id, ptype, km, m'), ('apr_vekton_curve', 'curve_id')]
# The trip list of a period and the forms that choose the trips by date alone, on any way.
INDICES += [('msr_trail', 'date_trail')]
# An update of the imports replaces or changes the stored rows of a package id, one statement
# per row: without an index each would read the whole table.  Periods are made by the import
# itself and never looked up by that id.
INDICES += [(name, 'bpd_id') for name in ORDER
            if 'bpd_id' in [col.split(':')[0] for col in TABLES[name].split()] and not name.endswith('_period')]
# The kilometre before a coordinate's one, found from above: the engine walks an index only in
# its own direction.
DESCENDING_INDICES = [('IDX_TPL_NST_KM_DESC', 'tpl_nst_km', 'tpl_nst_km_period_id, km')]
# A trip is deleted by its file name with the blanks trimmed, which the unique key on the name
# cannot serve.
COMPUTED_INDICES = [('IDX_MSR_TRAIL_TRIM_FILENAME', 'msr_trail', 'trim(filename)')]


def emit_constraints():
    lines = ['-- Named constraints and the tables they belong to.',
             'CREATE TABLE expected_constraint (name VARCHAR(63), tbl VARCHAR(63));']
    for name, tbl, kind, what in CONSTRAINTS:
        lines.append("INSERT INTO expected_constraint VALUES ('%s', '%s');" % (name, tbl.upper()))
    return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    sys.stdout.write(emit_constraints() if sys.argv[1:] == ['--constraints'] else emit())
