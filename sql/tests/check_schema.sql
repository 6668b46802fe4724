-- Checks of a freshly loaded schema against the system catalogue and the
-- behaviour of its routines.  Runs after expected_columns.sql; every check
-- raises schema_check_failed with what is wrong.
CREATE EXCEPTION schema_check_failed 'schema check failed';
COMMIT;

SET TERM ^ ;

-- Every column that the programs read or write exists with a fitting type.
EXECUTE BLOCK AS
DECLARE VARIABLE missing VARCHAR(8000) = '';
DECLARE VARIABLE t VARCHAR(63);
DECLARE VARIABLE c VARCHAR(63);
BEGIN
  FOR SELECT e.tbl, e.col FROM expected_column e WHERE NOT EXISTS (
      SELECT 1 FROM rdb$relation_fields rf INNER JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source
      WHERE rf.rdb$relation_name = e.tbl AND rf.rdb$field_name = e.col
        AND (e.kind = '*'
             OR (e.kind = 'i' AND f.rdb$field_type IN (7, 8, 16) AND COALESCE(f.rdb$field_scale, 0) = 0)
             OR (e.kind = 'r' AND (f.rdb$field_type IN (10, 27)
                                   OR (f.rdb$field_type IN (7, 8, 16) AND f.rdb$field_scale < 0)))
             OR (e.kind = 'd' AND f.rdb$field_type IN (12, 35))
             OR (e.kind = 't' AND f.rdb$field_type IN (14, 37))
             OR (e.kind = 'b' AND f.rdb$field_type = 261)))
    ORDER BY e.tbl, e.col
    INTO :t, :c
  DO
    missing = missing || ' ' || t || '.' || c;
  IF (missing <> '') THEN
    EXCEPTION schema_check_failed 'columns missing or of another type:' || missing;
END^

SET TERM ; ^

SET TERM ^ ;

-- Every named constraint is in place on its table.
EXECUTE BLOCK AS
DECLARE VARIABLE missing VARCHAR(8000) = '';
DECLARE VARIABLE n VARCHAR(63);
BEGIN
  FOR SELECT e.name FROM expected_constraint e WHERE NOT EXISTS (
      SELECT 1 FROM rdb$relation_constraints rc
      WHERE rc.rdb$constraint_name = e.name AND rc.rdb$relation_name = e.tbl)
    INTO :n
  DO
    missing = missing || ' ' || n;
  IF (missing <> '') THEN
    EXCEPTION schema_check_failed 'constraints missing:' || missing;
END^

-- The rows that hang on a trip, a curve, a period or a project go with it.
EXECUTE BLOCK AS
DECLARE VARIABLE missing VARCHAR(8000) = '';
DECLARE VARIABLE t VARCHAR(63);
DECLARE VARIABLE c VARCHAR(63);
BEGIN
  FOR SELECT t, c FROM (
        SELECT 'MSR_OVERSTEPS' t, 'MSR_TRAIL_ID' c FROM rdb$database
        UNION ALL SELECT 'MSR_SPEEDLIM_OVRST', 'MSR_OVERSTEPS_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_COUNT_OVERSTEPS', 'MSR_TRAIL_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_SPEEDLIM_COUNT_OVRST', 'MSR_COUNT_OVERSTEPS_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_PLAN_ELEM', 'MSR_TRAIL_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_CURVE', 'MSR_PLAN_ELEM_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_ELCURVE', 'MSR_CURVE_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_ELCURVE_SPDAREA_TR', 'MSR_ELCURVE_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_SPD_VSPR', 'MSR_PLAN_ELEM_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_LINE_ELEM_MODEL', 'MSR_PLAN_ELEM_MODEL_ID' FROM rdb$database
        UNION ALL SELECT 'MSR_CURVE_MODEL', 'MSR_PLAN_ELEM_MODEL_ID' FROM rdb$database
        UNION ALL SELECT 'STW_PLAN_ELEM', 'STW_TRAIL_ID' FROM rdb$database
        UNION ALL SELECT 'STW_CURVE', 'STW_PLAN_ELEM_ID' FROM rdb$database
        UNION ALL SELECT 'STW_OPMARK', 'STW_TRAIL_ID' FROM rdb$database
        UNION ALL SELECT 'STW_OPMARK_TO_POINT', 'STW_OPMARK_ID' FROM rdb$database
        UNION ALL SELECT 'SPEED_SECTIONS', 'MSR_TRAIL_ID' FROM rdb$database
        UNION ALL SELECT 'SPEED_KM_ESTIM', 'SPEED_SECTIONS_ID' FROM rdb$database
        UNION ALL SELECT 'SPEED_CURVE_ESTIM', 'SPEED_SECTIONS_ID' FROM rdb$database
        UNION ALL SELECT 'SPEED_ELCURVE_SPDAREA', 'SPEED_ELCURVE_ESTIM_ID' FROM rdb$database
        UNION ALL SELECT 'TPL_NST_KM', 'TPL_NST_KM_PERIOD_ID' FROM rdb$database
        UNION ALL SELECT 'APR_SPEED_TR', 'APR_SPEED_TR_PERIOD_ID' FROM rdb$database
        UNION ALL SELECT 'APR_ELCURVE', 'APR_CURVE_ID' FROM rdb$database
        UNION ALL SELECT 'REPAIR_SPEED_TR', 'REPAIR_TRAIN_ID' FROM rdb$database
        UNION ALL SELECT 'REPAIR_CURVES', 'REPAIR_PROJECT_ID' FROM rdb$database) x
    WHERE NOT EXISTS (
      SELECT 1 FROM rdb$relation_constraints rc
      INNER JOIN rdb$ref_constraints r ON r.rdb$constraint_name = rc.rdb$constraint_name
      INNER JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name
      WHERE TRIM(rc.rdb$relation_name) = x.t AND TRIM(s.rdb$field_name) = x.c
        AND TRIM(r.rdb$delete_rule) = 'CASCADE')
    INTO :t, :c
  DO
    missing = missing || ' ' || t || '.' || c;
  IF (missing <> '') THEN
    EXCEPTION schema_check_failed 'no cascading foreign key:' || missing;
END^

SET TERM ; ^

-- A way from km 1 to km 10 with km 5 non-standard: metres 1 to 1201.
INSERT INTO adm_road (id, code, name) VALUES (1, '01', 'Дорога');
INSERT INTO adm_nod (id, adm_road_id, code, name) VALUES (1, 1, '1', 'По умолчанию');
INSERT INTO adm_distantion (id, adm_road_id, adm_nod_id, enu_dist_name_id, code, name)
  VALUES (1, 1, 1, 1, '1', 'ПЧ-1');
INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (1, '10001', 'Направление', 0);
INSERT INTO adm_way (id, adm_direction_id, code) VALUES (1, 1, '1');
INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
  VALUES (1, 1, 1, 0, 6, 0);
INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
  VALUES (1, 1, 6, 0, 10, 500);
INSERT INTO tpl_nst_km_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (1, 5, 1, 1201, 1200);
-- km 8 is short: metres 1 to 901.
INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (1, 8, 1, 901, 900);
COMMIT;

SET TERM ^ ;

-- Absolute coordinates and way coordinates convert both ways across the non-standard kilometre.
EXECUTE BLOCK AS
DECLARE VARIABLE a DOUBLE PRECISION;
DECLARE VARIABLE k INTEGER;
DECLARE VARIABLE m DOUBLE PRECISION;
DECLARE VARIABLE n INTEGER;
BEGIN
  SELECT abscoord FROM get_abscoord_fast(1, 3, 500, '01.06.2020') INTO :a;
  IF (a IS DISTINCT FROM 3500) THEN EXCEPTION schema_check_failed 'abscoord of 3 km 500 m is ' || COALESCE(a, 'NULL');
  SELECT abscoord FROM get_abscoord_fast(1, 5, 1200, '01.06.2020') INTO :a;
  IF (a IS DISTINCT FROM 6200) THEN EXCEPTION schema_check_failed 'abscoord of 5 km 1200 m is ' || COALESCE(a, 'NULL');
  SELECT abscoord FROM get_abscoord_fast(1, 6, 100, '01.06.2020') INTO :a;
  IF (a IS DISTINCT FROM 6300) THEN EXCEPTION schema_check_failed 'abscoord of 6 km 100 m is ' || COALESCE(a, 'NULL');
  SELECT abscoord FROM get_abscoord_base(1, 6, 100, '01.06.2020') INTO :a;
  IF (a IS DISTINCT FROM 6300) THEN EXCEPTION schema_check_failed 'base abscoord of 6 km 100 m is ' || COALESCE(a, 'NULL');
  SELECT abscoord FROM get_abscoord_fast(1, 6, 100, '01.06.1990') INTO :a;
  IF (a IS DISTINCT FROM 6100) THEN EXCEPTION schema_check_failed 'abscoord before the period is ' || COALESCE(a, 'NULL');
  SELECT km, m FROM get_realcoord_fast(1, 6150, '01.06.2020') INTO :k, :m;
  IF (k IS DISTINCT FROM 5 OR m IS DISTINCT FROM 1150) THEN
    EXCEPTION schema_check_failed 'way coordinate of 6150 is ' || COALESCE(k, 'NULL') || ' km ' || COALESCE(m, 'NULL');
  SELECT km, m FROM get_realcoord_fast(1, 6300, '01.06.2020') INTO :k, :m;
  IF (k IS DISTINCT FROM 6 OR m IS DISTINCT FROM 100) THEN
    EXCEPTION schema_check_failed 'way coordinate of 6300 is ' || COALESCE(k, 'NULL') || ' km ' || COALESCE(m, 'NULL');
  SELECT abscoord FROM get_abscoord_fast(1, 9, 1, '01.06.2020') INTO :a;
  IF (a IS DISTINCT FROM 9101) THEN EXCEPTION schema_check_failed 'abscoord of 9 km 1 m is ' || COALESCE(a, 'NULL');
  SELECT km, m FROM get_realcoord_fast(1, 9100, '01.06.2020') INTO :k, :m;
  IF (k IS DISTINCT FROM 8 OR m IS DISTINCT FROM 900) THEN
    EXCEPTION schema_check_failed 'way coordinate of 9100 is ' || COALESCE(k, 'NULL') || ' km ' || COALESCE(m, 'NULL');
  SELECT km, m FROM GET_REALCOORD(1, 2001, '01.06.2020') INTO :k, :m;
  IF (k IS DISTINCT FROM 2 OR m IS DISTINCT FROM 1) THEN
    EXCEPTION schema_check_failed 'way coordinate of 2001 is ' || COALESCE(k, 'NULL') || ' km ' || COALESCE(m, 'NULL');
  SELECT start_abs, end_abs FROM get_km_abs(1, '01.06.2020') WHERE km = 5 INTO :a, :m;
  IF (a IS DISTINCT FROM 5001 OR m IS DISTINCT FROM 6201) THEN
    EXCEPTION schema_check_failed 'km 5 spans ' || COALESCE(a, 'NULL') || ' to ' || COALESCE(m, 'NULL');
  SELECT COUNT(*), MAX(km) FROM GET_KM(1, '01.06.2020') INTO :n, :k;
  IF (n <> 10 OR k <> 10) THEN EXCEPTION schema_check_failed 'GET_KM gives ' || n || ' kilometres up to ' || k;
  SELECT end_m FROM GET_KM(1, '01.06.2020') WHERE km = 10 INTO :m;
  IF (m IS DISTINCT FROM 500) THEN EXCEPTION schema_check_failed 'the last kilometre ends at ' || COALESCE(m, 'NULL');
  SELECT COUNT(*) FROM GET_PIKET_ABS(1, '01.06.2020') WHERE km = 5 INTO :n;
  IF (n <> 12) THEN EXCEPTION schema_check_failed 'km 5 has ' || n || ' pickets';
  SELECT piket, metre FROM GET_PIKET(150) INTO :k, :m;
  IF (k <> 2 OR m <> 50) THEN EXCEPTION schema_check_failed 'GET_PIKET(150) gives ' || k || '+' || m;
  SELECT abs_start FROM tpl_nst_km WHERE km = 5 INTO :a;
  IF (a IS DISTINCT FROM 5001) THEN EXCEPTION schema_check_failed 'abs_start of km 5 is ' || COALESCE(a, 'NULL');
  SELECT abs_start FROM tpl_nst_km WHERE km = 8 INTO :a;
  IF (a IS DISTINCT FROM 8201) THEN EXCEPTION schema_check_failed 'abs_start of km 8 is ' || COALESCE(a, 'NULL');
  SELECT end_m FROM GET_KM(1, '01.06.2020') WHERE km = 8 INTO :m;
  IF (m IS DISTINCT FROM 901) THEN EXCEPTION schema_check_failed 'km 8 ends at ' || COALESCE(m, 'NULL');
  SELECT COUNT(*), MIN(start_km), MAX(end_km) FROM GET_WAY_COORD_DP WHERE adm_way_id = 1 INTO :n, :k, :m;
  IF (n <> 1 OR k <> 1 OR m <> 10) THEN EXCEPTION schema_check_failed 'GET_WAY_COORD_DP gives ' || n || ' rows';
  SELECT COUNT(*) FROM GET_WAY_ROAD_COORD_DP WHERE adm_way_id = 1 AND adm_road_id = 1 INTO :n;
  IF (n <> 1) THEN EXCEPTION schema_check_failed 'GET_WAY_ROAD_COORD_DP gives ' || n || ' rows';
  SELECT start_km, end_km, end_m FROM get_coordinates_by_way('10001', '1') INTO :k, :n, :m;
  IF (k <> 1 OR n <> 10 OR m <> 500) THEN EXCEPTION schema_check_failed 'get_coordinates_by_way is wrong';
END^

SET TERM ; ^

-- Speeds: 120/80 on km 2-4, 100/70 on km 4-8, a temporary 60 on km 3.
INSERT INTO apr_speed_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3)
  VALUES (1, 2, 1, 4, 1, 120, 80, 80);
INSERT INTO apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3)
  VALUES (1, 4, 1, 8, 1, 100, 70, 70);
INSERT INTO apr_tempspeed_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO apr_tempspeed (apr_tempspeed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3)
  VALUES (1, 3, 1, 3, 501, 60, 60, 60);
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE s INTEGER;
BEGIN
  SELECT COUNT(*) FROM GET_SPEEDS_SECTIONS(1, 1, '01.06.2020') INTO :n;
  IF (n <> 4) THEN EXCEPTION schema_check_failed 'GET_SPEEDS_SECTIONS gives ' || n || ' sections';
  SELECT speed1 FROM GET_SPEEDS_SECTIONS(1, 1, '01.06.2020') WHERE start_abs = 3001 INTO :s;
  IF (s IS DISTINCT FROM 60) THEN EXCEPTION schema_check_failed 'temporary speed not applied: ' || COALESCE(s, 'NULL');
  SELECT speed1 FROM GET_SPEEDS_SECTIONS(1, 1, '01.06.2020') WHERE start_abs = 4001 INTO :s;
  IF (s IS DISTINCT FROM 100) THEN EXCEPTION schema_check_failed 'speed on km 4 is ' || COALESCE(s, 'NULL');
END^

SET TERM ; ^

-- A trip with rows in every kind of dependent table; deleting it leaves none of them.
INSERT INTO msr_trail (id, adm_way_id, filename, date_trail, enu_type_of_trail_id, enu_gn_515_id,
                       enu_crv_instruction_id)
  VALUES (1, 1, 'trip.t6f', '01.06.2020', 0, 1, 1);
INSERT INTO msr_oversteps (id, msr_trail_id, enu_oversteps_type_id, abscoord, val, degree) VALUES (1, 1, 5, 1000, 12, 2);
INSERT INTO msr_speedlim_ovrst (msr_oversteps_id, enu_type_train_id, speed, speedlim) VALUES (1, 4, 200, 140);
INSERT INTO msr_count_oversteps (id, msr_trail_id, km, start_abs) VALUES (1, 1, 1, 1000);
INSERT INTO msr_speedlim_count_ovrst (msr_count_oversteps_id, enu_type_train_id, speed) VALUES (1, 4, 200);
INSERT INTO msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (1, 1, 3, 1000, 2000);
INSERT INTO msr_curve (id, msr_plan_elem_id, number_in_trail) VALUES (1, 1, 1);
INSERT INTO msr_curve_mark (msr_curve_id, num_mark, crv_abs) VALUES (1, 0, 1000);
INSERT INTO msr_elcurve (id, msr_curve_id, radius_number) VALUES (1, 1, 1);
INSERT INTO msr_elcurve_spdarea_tr (msr_elcurve_id, enu_type_train_id, start_abs) VALUES (1, 4, 1000);
INSERT INTO msr_curve_picket_wear (msr_curve_id, km_piket, num_piket) VALUES (1, 1, 1);
INSERT INTO msr_spd_vspr (msr_plan_elem_id, msr_spd_vspr) VALUES (1, 80);
INSERT INTO msr_plan_elem_model (id, msr_trail_id, enu_elem_type_id, start_abs) VALUES (2, 1, 3, 1000);
INSERT INTO msr_curve_model (id, msr_plan_elem_model_id, num_pasp) VALUES (2, 2, 1);
INSERT INTO msr_elcurve_model (msr_curve_model_id, radius_model_number) VALUES (2, 1);
INSERT INTO msr_line_elem_model (msr_plan_elem_model_id, start_abs) VALUES (2, 1000);
INSERT INTO speed_sections (id, msr_trail_id, start_abs, end_abs) VALUES (1, 1, 1000, 5000);
INSERT INTO speed_km_estim (speed_sections_id, num_km) VALUES (1, 1);
INSERT INTO speed_curve_estim (id, speed_sections_id) VALUES (1, 1);
INSERT INTO speed_elcurve_estim (id, speed_curve_estim_id) VALUES (1, 1);
INSERT INTO speed_elcurve_spdarea (speed_elcurve_estim_id, start_abs) VALUES (1, 1000);
INSERT INTO msr_sssp_km (msr_trail_id, km, start_abs) VALUES (1, 1, 1000);
INSERT INTO msr_way_marker (msr_trail_id, enu_marker_type_id, abscoord) VALUES (1, 1, 1000);
INSERT INTO msr_railgap (msr_trail_id, km, m) VALUES (1, 1, 1);
INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m, end_km, end_m)
  VALUES (1, 1, 1, '01.01.2020', '01.02.2020', 2, 1, 3, 1);
INSERT INTO repair_estim (id, repair_project_id) VALUES (1, 1);
INSERT INTO repair_sections (repair_estim_id, enu_repair_section_type_id, msr_trail_id) VALUES (1, -1, 1);
COMMIT;
DELETE FROM msr_trail WHERE filename = 'trip.t6f';
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE n INTEGER;
BEGIN
  SELECT (SELECT COUNT(*) FROM msr_oversteps) + (SELECT COUNT(*) FROM msr_speedlim_ovrst)
       + (SELECT COUNT(*) FROM msr_count_oversteps) + (SELECT COUNT(*) FROM msr_speedlim_count_ovrst)
       + (SELECT COUNT(*) FROM msr_plan_elem) + (SELECT COUNT(*) FROM msr_curve)
       + (SELECT COUNT(*) FROM msr_curve_mark) + (SELECT COUNT(*) FROM msr_elcurve)
       + (SELECT COUNT(*) FROM msr_elcurve_spdarea_tr) + (SELECT COUNT(*) FROM msr_curve_picket_wear)
       + (SELECT COUNT(*) FROM msr_spd_vspr) + (SELECT COUNT(*) FROM msr_plan_elem_model)
       + (SELECT COUNT(*) FROM msr_curve_model) + (SELECT COUNT(*) FROM msr_elcurve_model)
       + (SELECT COUNT(*) FROM msr_line_elem_model) + (SELECT COUNT(*) FROM speed_sections)
       + (SELECT COUNT(*) FROM speed_km_estim) + (SELECT COUNT(*) FROM speed_curve_estim)
       + (SELECT COUNT(*) FROM speed_elcurve_estim) + (SELECT COUNT(*) FROM speed_elcurve_spdarea)
       + (SELECT COUNT(*) FROM msr_sssp_km) + (SELECT COUNT(*) FROM msr_way_marker)
       + (SELECT COUNT(*) FROM msr_railgap) + (SELECT COUNT(*) FROM repair_sections)
    FROM rdb$database INTO :n;
  IF (n <> 0) THEN EXCEPTION schema_check_failed n || ' rows of the deleted trip are left';
  SELECT COUNT(*) FROM repair_estim INTO :n;
  IF (n <> 1) THEN EXCEPTION schema_check_failed 'deleting a trip removed a repair estimate';
END^

SET TERM ; ^

-- A passport curve of a trip: marks at km 3 m 101, 201, 501 and 601, one
-- radius element of 600 m with 100 mm elevation between the middle marks.
INSERT INTO apr_curve_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO msr_trail (id, adm_way_id, filename, date_trail, date_comp) VALUES (2, 1, 'model.t6f', '01.06.2020', '02.06.2020');
INSERT INTO msr_plan_elem_model (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (10, 2, 3, 3101, 3601);
INSERT INTO msr_curve_model (id, msr_plan_elem_model_id, num_pasp, enu_side_id, angle_model) VALUES (10, 10, 1, 1, 30);
INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (10, 0, 3101, 3101);
INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (10, 1, 3201, 3201);
INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (10, 2, 3501, 3501);
INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (10, 3, 3601, 3601);
INSERT INTO msr_elcurve_model (msr_curve_model_id, radius_model_number, radius_avg_circ, level_pasp_avg_circ)
  VALUES (10, 1, 600, 100);
EXECUTE PROCEDURE set_apr_crv((SELECT p.id FROM apr_curve_period p INNER JOIN adm_way w ON p.adm_way_id = w.id
  INNER JOIN adm_direction d ON w.adm_direction_id = d.id WHERE p.start_date = '01.01.2000' AND w.code = '1'
  AND d.code = '10001'), 1, ',2,', 1);
EXECUTE PROCEDURE set_apr_crv(1, 0, ',2,', 1);
EXECUTE PROCEDURE SET_APR_IZNOS((SELECT p.id FROM apr_curve_period p WHERE p.adm_way_id = 1), 50);
EXECUTE PROCEDURE CONVERT_FROM_APR_CRV_TO_POINTS(SELECT w.id FROM adm_way w INNER JOIN adm_direction d
  ON d.id = w.adm_direction_id WHERE w.code = '1' AND d.code = '10001');
-- A station way whose first picket is 120 m long, with a measured object height.
INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (1, 1, '100', 'Станция');
INSERT INTO stw_park (id, adm_station_id, name) VALUES (1, 1, 'Парк');
INSERT INTO stw_way (id, stw_park_id, code) VALUES (1, 1, '3');
INSERT INTO stw_object (id, stw_park_id, enu_object_type_id, name) VALUES (1, 1, 1, '12');
INSERT INTO stw_point_to_object (id, stw_way_id, stw_object_id, enu_point_object_type_id, height) VALUES (1, 1, 1, 9, 5);
INSERT INTO stw_nst_picket (stw_way_id, km, piket, len) VALUES (1, 1, 1, 120);
INSERT INTO stw_trail (id, stw_way_id, filename, start_abs) VALUES (1, 1, 'station.t6f', 0);
EXECUTE PROCEDURE SET_NULL_HEIGHT(1);
INSERT INTO repair_speeds (repair_project_id, start_km, start_m, end_km, end_m, speed1, speed2)
  VALUES (1, 2, 1, 3, 1, 60, 40);
COMMIT;

SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE k INTEGER;
DECLARE VARIABLE m DOUBLE PRECISION;
DECLARE VARIABLE k2 INTEGER;
DECLARE VARIABLE m2 DOUBLE PRECISION;
DECLARE VARIABLE r DOUBLE PRECISION;
DECLARE VARIABLE l DOUBLE PRECISION;
DECLARE VARIABLE w DOUBLE PRECISION;
DECLARE VARIABLE e BIGINT;
DECLARE VARIABLE t TIMESTAMP;
BEGIN
  SELECT COUNT(*) FROM apr_curve INTO :n;
  IF (n <> 1) THEN EXCEPTION schema_check_failed 'set_apr_crv made ' || n || ' curves';
  SELECT crv_start_km, crv_start_m, crv_end_km, crv_end_m FROM apr_curve INTO :k, :m, :k2, :m2;
  IF (k <> 3 OR m <> 101 OR k2 <> 3 OR m2 <> 601) THEN
    EXCEPTION schema_check_failed 'carried curve spans ' || k || ' km ' || m || ' to ' || k2 || ' km ' || m2;
  SELECT id, radius, lvl, crv_start_m, crv_len, width, wear FROM apr_elcurve INTO :e, :r, :l, :m, :m2, :w, :k;
  IF (r <> 600 OR l <> 100 OR m <> 201 OR m2 <> 300 OR w <> 1520 OR k <> 50) THEN
    EXCEPTION schema_check_failed 'carried element is wrong';
  SELECT per_crv_1, per_crv_2 FROM GET_APR_PEREHOD_ELCURVE(:e) INTO :m, :m2;
  IF (m <> 100 OR m2 <> 100) THEN EXCEPTION schema_check_failed 'transitions are ' || m || ' and ' || m2;
  SELECT COUNT(*), MAX(riht) FROM apr_crv_points WHERE adm_way_id = 1 AND ptype = 0 INTO :n, :k;
  IF (n <> 4 OR k <> 83) THEN EXCEPTION schema_check_failed 'plan points: ' || n || ', alignment ' || k;
  SELECT COUNT(*), MAX(urov) FROM apr_crv_points WHERE adm_way_id = 1 AND ptype = 1 INTO :n, :l;
  IF (n <> 4 OR l <> 100) THEN EXCEPTION schema_check_failed 'level points: ' || n || ', level ' || l;
  SELECT COUNT(*) FROM GET_CRV_POINT_COORD(1) INTO :n;
  IF (n <> 3) THEN EXCEPTION schema_check_failed 'GET_CRV_POINT_COORD gives ' || n || ' rows';
  SELECT COUNT(*) FROM stw_point_to_object WHERE height IS NOT NULL INTO :n;
  IF (n <> 0) THEN EXCEPTION schema_check_failed 'SET_NULL_HEIGHT left heights';
  SELECT pk, m FROM get_realpiket_piketazh(1, 150) INTO :k, :m;
  IF (k <> 2 OR m <> 30) THEN EXCEPTION schema_check_failed 'station picket of 150 is ' || k || '+' || m;
  SELECT COUNT(*), MAX(date_comp) FROM get_last_date_comp(1) INTO :n, :t;
  IF (n <> 1 OR t <> '02.06.2020') THEN EXCEPTION schema_check_failed 'get_last_date_comp is wrong';
  SELECT COUNT(*), MAX(repair_id) FROM get_repair_sections(1) INTO :n, :e;
  IF (n <> 1 OR e <> 1) THEN EXCEPTION schema_check_failed 'get_repair_sections gives ' || n || ' rows';
  SELECT COUNT(*), MAX(speed1), MIN(start_abs) FROM GET_REPAIR_SPEEDS_SECTIONS(1) INTO :n, :k, :m;
  IF (n <> 1 OR k <> 60 OR m <> 2001) THEN EXCEPTION schema_check_failed 'repair speeds are wrong';
  SELECT COUNT(*) FROM GET_WAY_COORD_DATE_PERIOD WHERE adm_way_id = 1 INTO :n;
  IF (n <> 1) THEN EXCEPTION schema_check_failed 'GET_WAY_COORD_DATE_PERIOD gives ' || n || ' rows';
  SELECT COUNT(*) FROM GET_WAY_COORD_DATES(1, '01.01.2020', '01.01.2021') INTO :n;
  IF (n <> 1) THEN EXCEPTION schema_check_failed 'GET_WAY_COORD_DATES gives ' || n || ' rows';
  SELECT COUNT(*) FROM GET_WAY_COORD_DATES(1, '01.01.1990', '01.01.1991') INTO :n;
  IF (n <> 0) THEN EXCEPTION schema_check_failed 'GET_WAY_COORD_DATES finds a period before the way';
END^

SET TERM ; ^

-- Constraints refuse what their names promise.
SET TERM ^ ;

EXECUTE BLOCK AS
DECLARE VARIABLE refused INTEGER = 0;
BEGIN
  BEGIN
    INSERT INTO msr_trail (adm_way_id, filename) VALUES (1, 'model.t6f');
    WHEN GDSCODE unique_key_violation DO refused = refused + 1;
  END
  BEGIN
    INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (1, 7, 1, 20001, 20000);
    WHEN GDSCODE check_constraint DO refused = refused + 1;
  END
  BEGIN
    INSERT INTO apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1) VALUES (1, 9, 1, 8, 1, 100);
    WHEN GDSCODE check_constraint DO refused = refused + 1;
  END
  BEGIN
    INSERT INTO adm_road (code, name) VALUES (' ', 'Пусто');
    WHEN GDSCODE check_constraint DO refused = refused + 1;
  END
  BEGIN
    INSERT INTO adm_road (id, code, name) VALUES (2, '02', 'Другая дорога');
    INSERT INTO adm_distantion (adm_road_id, adm_nod_id, code, name) VALUES (2, 1, '9', 'Чужой НОД');
    WHEN GDSCODE check_constraint DO refused = refused + 1;
  END
  IF (refused <> 5) THEN EXCEPTION schema_check_failed 'only ' || refused || ' of 5 bad rows were refused';
END^

SET TERM ; ^
