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

-- The reference rows that the programs and imports write or compare by id
-- without looking them up, and the texts that some of them compare.
EXECUTE BLOCK AS
DECLARE VARIABLE missing VARCHAR(8000) = '';
DECLARE VARIABLE t VARCHAR(63);
DECLARE VARIABLE i INTEGER;
DECLARE VARIABLE txt VARCHAR(255);
DECLARE VARIABLE n INTEGER;
BEGIN
  FOR SELECT t, i, txt FROM (
        SELECT 'enu_brace_type', 4, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 7, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 8, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 10, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 11, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 14, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 15, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 17, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 18, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 20, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 21, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 5, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 6, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 9, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 12, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 13, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 16, NULL FROM rdb$database
        UNION ALL SELECT 'enu_brace_type', 19, NULL FROM rdb$database
        UNION ALL SELECT 'enu_gaptype', -1, 'Не определено' FROM rdb$database
        UNION ALL SELECT 'enu_gaptype', 0, 'Болтовой' FROM rdb$database
        UNION ALL SELECT 'enu_gaptype', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_gaptype', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_nakltype', -1, 'Не определено' FROM rdb$database
        UNION ALL SELECT 'enu_nakltype', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_nakltype', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_rails_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_rails_type', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_rails_type', 4, NULL FROM rdb$database
        UNION ALL SELECT 'enu_rails_type', 5, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 0, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 10, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 11, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 16, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 27, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 30, NULL FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 1, 'Усиленный капитальный ремонт пути' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 2, 'Капремонт пути на новых материалах' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 3, 'Капремонт пути на старых материалах' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 6, 'Усиленный средний ремонт пути' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 7, 'Средний ремонт пути' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 8, 'Подъемочный ремонт пути' FROM rdb$database
        UNION ALL SELECT 'enu_repair_type', 26, 'Реконструкция пути' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 4, NULL FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 5, NULL FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 6, NULL FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 0, 'Другая причина' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 7, 'Причина 522' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 8, 'Причина 525' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 9, 'Причина 550' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 10, 'Причина 551' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 11, 'Причина 552' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 12, 'Причина 553' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 13, 'Причина 561' FROM rdb$database
        UNION ALL SELECT 'enu_tempspeed_reason', 14, 'Причина 562' FROM rdb$database
        UNION ALL SELECT 'enu_norma_level', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_norma_level', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_norma_level', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_lineclass', 0, 'Не определён' FROM rdb$database
        UNION ALL SELECT 'enu_special_lines', 3, 'Группа П' FROM rdb$database
        UNION ALL SELECT 'enu_special_lines', 4, 'Группа Г' FROM rdb$database
        UNION ALL SELECT 'enu_special_lines', 5, 'Группа О' FROM rdb$database
        UNION ALL SELECT 'enu_special_lines', 6, 'Группа Т' FROM rdb$database
        UNION ALL SELECT 'enu_special_lines', 7, 'Группа М' FROM rdb$database
        UNION ALL SELECT 'enu_point_type', 1, 'Начало пути' FROM rdb$database
        UNION ALL SELECT 'enu_point_type', 2, 'Конец пути' FROM rdb$database
        UNION ALL SELECT 'enu_point_type', 3, 'Точка привязки пикетажа' FROM rdb$database
        UNION ALL SELECT 'enu_point_type', 6, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 9, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 10, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 11, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 12, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 13, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 14, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 26, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 41, NULL FROM rdb$database
        UNION ALL SELECT 'enu_point_object_type', 100, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dir_type', -1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dir_type', 0, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dir_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dir_type', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_side', -1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_side', 0, NULL FROM rdb$database
        UNION ALL SELECT 'enu_side', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_switch_dir', -1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_switch_dir', 0, NULL FROM rdb$database
        UNION ALL SELECT 'enu_switch_dir', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_crosstie_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_crosstie_type', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_norma_diameter', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_norma_diameter', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_object_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_object_type', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_object_type', 9, NULL FROM rdb$database
        UNION ALL SELECT 'enu_bridge_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dist_name', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_dist_name', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_station_type', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_park_type', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_way_type', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_way_type', 8, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 1, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 2, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 3, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 4, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 5, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 6, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 7, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 8, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 9, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 10, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 11, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 12, NULL FROM rdb$database
        UNION ALL SELECT 'enu_type_train', 13, NULL FROM rdb$database
        UNION ALL SELECT 'enu_cross_mark', 10, NULL FROM rdb$database
        UNION ALL SELECT 'enu_cross_mark', 11, NULL FROM rdb$database
        UNION ALL SELECT 'enu_cross_mark', 12, NULL FROM rdb$database) r (t, i, txt)
    INTO :t, :i, :txt
  DO
  BEGIN
    IF (txt IS NULL) THEN
      EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || t || ' WHERE id = ?') (i) INTO :n;
    ELSE
      EXECUTE STATEMENT ('SELECT COUNT(*) FROM ' || t || ' WHERE id = ? AND name = ?') (i, txt) INTO :n;
    IF (n = 0) THEN
      missing = missing || ' ' || TRIM(t) || '.' || i;
  END
  IF (missing <> '') THEN
    EXCEPTION schema_check_failed 'reference rows missing:' || missing;
END^

-- The rail kinds carry the head width in millimetres that the a-priori loader reads as a number.
EXECUTE BLOCK AS
DECLARE VARIABLE wrong VARCHAR(8000) = '';
DECLARE VARIABLE i INTEGER;
DECLARE VARIABLE head VARCHAR(64);
BEGIN
  FOR SELECT r.i, r.head FROM (
        SELECT 1, '75' FROM rdb$database
        UNION ALL SELECT 2, '72' FROM rdb$database
        UNION ALL SELECT 3, '75' FROM rdb$database
        UNION ALL SELECT 4, '70' FROM rdb$database
        UNION ALL SELECT 5, '0' FROM rdb$database) r (i, head)
    WHERE NOT EXISTS (SELECT 1 FROM enu_rails_type e WHERE e.id = r.i AND e.rail_head = r.head)
    INTO :i, :head
  DO
    wrong = wrong || ' ' || i;
  IF (wrong <> '') THEN
    EXCEPTION schema_check_failed 'rail head widths missing or wrong for enu_rails_type:' || wrong;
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

SET TERM ^ ;

-- An update of the imports finds the stored rows of a package id by BPD_ID (the
-- periods aside, which it makes itself), the ВЕКТОН curves by CURVE_ID: each
-- needs an index that starts with that column.
EXECUTE BLOCK AS
DECLARE VARIABLE missing VARCHAR(8000) = '';
DECLARE VARIABLE t VARCHAR(63);
DECLARE VARIABLE c VARCHAR(63);
BEGIN
  FOR SELECT TRIM(rf.rdb$relation_name), TRIM(rf.rdb$field_name) FROM rdb$relation_fields rf
    WHERE ((TRIM(rf.rdb$field_name) = 'BPD_ID' AND TRIM(rf.rdb$relation_name) NOT LIKE '%\_PERIOD' ESCAPE '\')
           OR (TRIM(rf.rdb$relation_name) = 'APR_VEKTON_CURVE' AND TRIM(rf.rdb$field_name) = 'CURVE_ID'))
      AND NOT EXISTS (
      SELECT 1 FROM rdb$indices i
      INNER JOIN rdb$index_segments s ON s.rdb$index_name = i.rdb$index_name
      WHERE i.rdb$relation_name = rf.rdb$relation_name AND s.rdb$field_name = rf.rdb$field_name
        AND s.rdb$field_position = 0)
    ORDER BY 1
    INTO :t, :c
  DO
    missing = missing || ' ' || t || '.' || c;
  IF (missing <> '') THEN
    EXCEPTION schema_check_failed 'no index on:' || missing;
END^

SET TERM ; ^

-- A way that the trip and the refused rows below hang on (the routines have
-- their own checks in check_procedures.sql).
INSERT INTO adm_road (id, code, name) VALUES (1, '01', 'Дорога');
INSERT INTO adm_nod (id, adm_road_id, code, name) VALUES (1, 1, '1', 'По умолчанию');
INSERT INTO adm_distantion (id, adm_road_id, adm_nod_id, enu_dist_name_id, code, name)
  VALUES (1, 1, 1, 1, '1', 'ПЧ-1');
INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (1, '20001', 'Направление', 0);
INSERT INTO adm_way (id, adm_direction_id, code) VALUES (1, 1, '1');
INSERT INTO tpl_nst_km_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO apr_speed_period (id, adm_way_id, start_date, end_date) VALUES (1, 1, '01.01.2000', '31.12.9999');
INSERT INTO msr_trail (id, adm_way_id, filename, date_trail) VALUES (2, 1, 'model.t6f', '01.06.2020');
COMMIT;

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
