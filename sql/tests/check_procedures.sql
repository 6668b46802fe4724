-- Runs every stored procedure and trigger on a few rows and checks what its
-- callers rely on.  A wrong result raises check_failed with the case.
CREATE EXCEPTION check_failed 'check failed';
SET TERM ^ ;

-- A way with the non-standard kilometres 12 (1200 m) and 14 (800 m) from
-- 2020 on; before 2020 every kilometre is standard.  Its distance sections of
-- 2020 on lie on two roads.  Kilometre 5, below the way's first kilometre 10,
-- is non-standard too and moves nothing of the way.
EXECUTE BLOCK AS
BEGIN
  INSERT INTO adm_road (id, code, name) VALUES (901, '91', 'Дорога 1');
  INSERT INTO adm_road (id, code, name) VALUES (902, '92', 'Дорога 2');
  INSERT INTO adm_distantion (id, adm_road_id, code, name) VALUES (901, 901, '1', 'ПЧ-1');
  INSERT INTO adm_distantion (id, adm_road_id, code, name) VALUES (902, 902, '2', 'ПЧ-2');
  INSERT INTO adm_direction (id, code, name) VALUES (901, '10001', 'Тестовое');
  INSERT INTO adm_way (id, adm_direction_id, code) VALUES (901, 901, '1');
  INSERT INTO adm_way (id, adm_direction_id, code) VALUES (902, 901, '2');
  INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (901, 901, 10, 1, 12, 600);
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (901, 902, 12, 601, 15, 500);
  INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (902, 901, '2010-01-01', '2019-12-31');
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (902, 901, 10, 1, 14, 1);
  -- way 2: two stretches with a gap between them
  INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (903, 902, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (903, 901, 1, 1, 3, 1);
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (903, 901, 5, 1, 6, 1);
  INSERT INTO tpl_nst_km_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (901, 14, 1, 801, 800);
  INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (901, 12, 1, 1201, 1200);
  INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (901, 5, 1, 1201, 1200);
  INSERT INTO tpl_nst_km_period (id, adm_way_id, start_date, end_date) VALUES (902, 901, '2010-01-01', '2019-12-31');
END^

CREATE TABLE coord_case (on_date DATE, km INTEGER, m DOUBLE PRECISION, abscoord DOUBLE PRECISION)^
EXECUTE BLOCK AS
BEGIN
  INSERT INTO coord_case VALUES ('2024-05-01', 10, 1, 10001);
  INSERT INTO coord_case VALUES ('2024-05-01', 11, 500, 11500);
  INSERT INTO coord_case VALUES ('2024-05-01', 12, 1, 12001);
  INSERT INTO coord_case VALUES ('2024-05-01', 12, 1200.5, 13200.5);
  INSERT INTO coord_case VALUES ('2024-05-01', 13, 1, 13201);
  INSERT INTO coord_case VALUES ('2024-05-01', 13, 500, 13700);
  INSERT INTO coord_case VALUES ('2024-05-01', 14, 1, 14201);
  INSERT INTO coord_case VALUES ('2024-05-01', 14, 800.25, 15000.25);
  INSERT INTO coord_case VALUES ('2024-05-01', 15, 1, 15001);
  INSERT INTO coord_case VALUES ('2024-05-01', 16, 250, 16250);
  INSERT INTO coord_case VALUES ('2024-05-01', 5, 10, 5010);
  INSERT INTO coord_case VALUES ('2015-06-01', 13, 500, 13500);
  INSERT INTO coord_case VALUES ('2015-06-01', 15, 1, 15001);
END^

-- Both ways of the conversion, by the fast procedures and by the full ones,
-- with the cached kilometre starts filled by the trigger, emptied or refilled.
CREATE PROCEDURE check_coord_cases (label VARCHAR(20))
AS
DECLARE d DATE;
DECLARE k INTEGER;
DECLARE m DOUBLE PRECISION;
DECLARE a DOUBLE PRECISION;
DECLARE got DOUBLE PRECISION;
DECLARE got_km INTEGER;
DECLARE got_m NUMERIC(9,3);
BEGIN
  FOR SELECT on_date, km, m, abscoord FROM coord_case INTO :d, :k, :m, :a DO
  BEGIN
    SELECT abscoord FROM get_abscoord_fast(901, :k, :m, :d) INTO :got;
    IF (got IS DISTINCT FROM a) THEN
      EXCEPTION check_failed label || ': get_abscoord_fast ' || k || ' km ' || m || ' m = ' || COALESCE(got, 'NULL');
    SELECT abscoord FROM get_abscoord_base(901, :k, :m, :d) INTO :got;
    IF (got IS DISTINCT FROM a) THEN
      EXCEPTION check_failed label || ': get_abscoord_base ' || k || ' km ' || m || ' m = ' || COALESCE(got, 'NULL');
    SELECT km, m FROM get_realcoord_fast(901, :a, :d) INTO :got_km, :got_m;
    IF (got_km IS DISTINCT FROM k OR got_m IS DISTINCT FROM m) THEN
      EXCEPTION check_failed label || ': get_realcoord_fast ' || a || ' = ' || COALESCE(got_km, 'NULL') || ' km '
        || COALESCE(got_m, 'NULL') || ' m';
    SELECT km, m FROM get_realcoord(901, :a, :d) INTO :got_km, :got_m;
    IF (got_km IS DISTINCT FROM k OR got_m IS DISTINCT FROM m) THEN
      EXCEPTION check_failed label || ': get_realcoord ' || a || ' = ' || COALESCE(got_km, 'NULL') || ' km '
        || COALESCE(got_m, 'NULL') || ' m';
  END
END^

EXECUTE BLOCK AS
DECLARE n INTEGER;
BEGIN
  SELECT COUNT(*) FROM tpl_nst_km WHERE abs_start IS NULL INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'the trigger left abs_start empty';
  EXECUTE PROCEDURE check_coord_cases('cached');
  -- the editor's reset: the conversions do not depend on the cache
  UPDATE tpl_nst_km SET abs_start = NULL;
  EXECUTE PROCEDURE check_coord_cases('uncached');
  -- the editor's refill of the cache
  UPDATE tpl_nst_km SET abs_start = (SELECT abscoord FROM tpl_nst_km_period
      LEFT JOIN get_abscoord_base(tpl_nst_km_period.adm_way_id, tpl_nst_km.km, tpl_nst_km.start_m,
                                  tpl_nst_km_period.start_date) ON 1 = 1
      WHERE tpl_nst_km_period.id = tpl_nst_km.tpl_nst_km_period_id)
    WHERE tpl_nst_km.abs_start IS NULL;
  IF ((SELECT abs_start FROM tpl_nst_km WHERE km = 14) <> 14201) THEN
    EXCEPTION check_failed 'refilled abs_start of km 14';
  EXECUTE PROCEDURE check_coord_cases('refilled');
  -- a NULL position gives one row with NULL
  SELECT COUNT(*) FROM get_abscoord_fast(901, NULL, 5, '2024-05-01') WHERE abscoord IS NULL INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'get_abscoord_fast of NULL km';
END^

-- The trigger shifts the cached starts when a kilometre is added or removed.
EXECUTE BLOCK AS
DECLARE a DOUBLE PRECISION;
BEGIN
  INSERT INTO tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) VALUES (901, 11, 1, 901, 900);
  SELECT abs_start FROM tpl_nst_km WHERE km = 12 AND tpl_nst_km_period_id = 901 INTO :a;
  IF (a <> 11901) THEN
    EXCEPTION check_failed 'abs_start of km 12 after a short km 11: ' || a;
  UPDATE tpl_nst_km SET end_m = 1101, len = 1100 WHERE km = 11;
  SELECT abs_start FROM tpl_nst_km WHERE km = 14 INTO :a;
  IF (a <> 14301) THEN
    EXCEPTION check_failed 'abs_start of km 14 after a long km 11: ' || a;
  DELETE FROM tpl_nst_km WHERE km = 11;
  SELECT abs_start FROM tpl_nst_km WHERE km = 14 INTO :a;
  IF (a <> 14201) THEN
    EXCEPTION check_failed 'abs_start of km 14 after removing km 11: ' || a;
END^
COMMIT^
ALTER TRIGGER trg_afterins_non_std_km INACTIVE^
ALTER TRIGGER trg_afterins_non_std_km ACTIVE^

-- The coordinates are the same whether the kilometres' length sums are kept
-- or left to recompute, as a bulk import leaves them; the recomputation gives
-- the sums of the lengths again.
EXECUTE BLOCK AS
DECLARE n INTEGER;
BEGIN
  UPDATE tpl_nst_km SET len_sum = NULL, len_count = NULL;
  UPDATE tpl_nst_km_period SET len_sum_from_km = 5 WHERE id = 901;
  EXECUTE PROCEDURE check_coord_cases('summed');
  EXECUTE PROCEDURE refresh_nst_km_len_sums(NULL);
  SELECT COUNT(*) FROM tpl_nst_km t
    WHERE t.len_sum IS DISTINCT FROM (SELECT SUM(u.len) FROM tpl_nst_km u
                                        WHERE u.tpl_nst_km_period_id = t.tpl_nst_km_period_id AND u.km <= t.km)
       OR t.len_count IS DISTINCT FROM (SELECT COUNT(*) FROM tpl_nst_km u
                                          WHERE u.tpl_nst_km_period_id = t.tpl_nst_km_period_id AND u.km <= t.km)
    INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'recomputed length sums of ' || n || ' kilometres';
  SELECT COUNT(*) FROM tpl_nst_km_period WHERE len_sum_from_km IS NOT NULL INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'length sums left to recompute in ' || n || ' periods';
  EXECUTE PROCEDURE check_coord_cases('kept');
END^

-- Way bounds, kilometres and pickets.
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE k1 INTEGER;
DECLARE m1 INTEGER;
DECLARE k2 INTEGER;
DECLARE m2 INTEGER;
DECLARE a DOUBLE PRECISION;
DECLARE b DOUBLE PRECISION;
BEGIN
  SELECT COUNT(*), MIN(start_km), MIN(start_m), MAX(end_km), MAX(end_m) FROM get_way_coord_dp WHERE adm_way_id = 901
    INTO :n, :k1, :m1, :k2, :m2;
  IF (n <> 1 OR k1 <> 10 OR m1 <> 1 OR k2 <> 15 OR m2 <> 500) THEN
    EXCEPTION check_failed 'get_way_coord_dp of way 901: ' || n || ' rows';
  SELECT COUNT(*) FROM get_way_coord_dp WHERE adm_way_id = 902 INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'get_way_coord_dp of a way with a gap: ' || n || ' rows';
  SELECT COUNT(*) FROM get_way_road_coord_dp WHERE adm_way_id = 901 AND adm_road_id IN (901, 902) INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'get_way_road_coord_dp: ' || n || ' rows';
  SELECT COUNT(*) FROM get_way_coord_date_period WHERE adm_way_id = 901 INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'get_way_coord_date_period: ' || n || ' rows';
  SELECT COUNT(*) FROM get_way_road_coord_date_period WHERE adm_way_id = 901 INTO :n;
  IF (n <> 3) THEN
    EXCEPTION check_failed 'get_way_road_coord_date_period: ' || n || ' rows';
  SELECT COUNT(*), MAX(end_km) FROM get_way_coord_dates(901, '2015-01-01', '2015-12-31') INTO :n, :k2;
  IF (n <> 1 OR k2 <> 14) THEN
    EXCEPTION check_failed 'get_way_coord_dates';
  SELECT start_km, start_m, end_km, end_m FROM get_way_coord_new(901, '2015-06-01') INTO :k1, :m1, :k2, :m2;
  IF (k1 <> 10 OR m1 <> 1 OR k2 <> 14 OR m2 <> 1) THEN
    EXCEPTION check_failed 'get_way_coord_new of 2015';
  SELECT start_km, start_m, end_km, end_m FROM get_coordinates_by_way('10001', '1') INTO :k1, :m1, :k2, :m2;
  IF (k1 <> 10 OR m1 <> 1 OR k2 <> 15 OR m2 <> 500) THEN
    EXCEPTION check_failed 'get_coordinates_by_way';
  -- kilometres 10 to 15 of 2024, km 12 from metre 1 to 1201
  SELECT COUNT(*), MIN(km), MAX(km) FROM get_km(901, '2024-05-01') INTO :n, :k1, :k2;
  IF (n <> 6 OR k1 <> 10 OR k2 <> 15) THEN
    EXCEPTION check_failed 'get_km: ' || n || ' rows';
  SELECT start_m, end_m FROM get_km(901, '2024-05-01') WHERE km = 12 INTO :m1, :m2;
  IF (m1 <> 1 OR m2 <> 1201) THEN
    EXCEPTION check_failed 'get_km of km 12';
  SELECT start_abs, end_abs FROM get_km_abs(901, '2024-05-01') WHERE km = 14 INTO :a, :b;
  IF (a <> 14201 OR b <> 15001) THEN
    EXCEPTION check_failed 'get_km_abs of km 14: ' || a || ' - ' || b;
  SELECT COUNT(*), MIN(start_abs), MAX(end_abs) FROM get_piket_abs(901, '2024-05-01') WHERE km = 12 INTO :n, :a, :b;
  IF (n <> 12 OR a <> 12001 OR b <> 13201) THEN
    EXCEPTION check_failed 'get_piket_abs of km 12: ' || n || ' pickets';
  SELECT piket, metre FROM get_piket(345.5) INTO :n, :a;
  IF (n <> 4 OR a <> 45.5) THEN
    EXCEPTION check_failed 'get_piket(345.5)';
  SELECT piket, metre FROM get_piket(1) INTO :n, :a;
  IF (n <> 1 OR a <> 1) THEN
    EXCEPTION check_failed 'get_piket(1)';
END^

-- The kilometres of the way follow the database's default kilometre length
-- (a length of 0 or less counts as 1000 m); a way without distance sections
-- has no bounds and no kilometres.
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE k INTEGER;
DECLARE m NUMERIC(9,3);
DECLARE a DOUBLE PRECISION;
BEGIN
  UPDATE srv_options SET default_km_length = 1200;
  SELECT abscoord FROM get_abscoord_fast(901, 11, 1, '2024-05-01') INTO :a;
  IF (a <> 11201) THEN
    EXCEPTION check_failed '1200 m kilometres: km 11 starts at ' || a;
  SELECT abscoord FROM get_abscoord_fast(901, 13, 1, '2024-05-01') INTO :a;
  IF (a <> 13601) THEN
    EXCEPTION check_failed '1200 m kilometres: km 13 starts at ' || a;
  SELECT km, m FROM get_realcoord_fast(901, 13600.5, '2024-05-01') INTO :k, :m;
  IF (k <> 12 OR m <> 1200.5) THEN
    EXCEPTION check_failed '1200 m kilometres: 13600.5 is ' || k || ' km ' || m;
  SELECT end_m FROM get_km(901, '2024-05-01') WHERE km = 11 INTO :a;
  IF (a <> 1201) THEN
    EXCEPTION check_failed '1200 m kilometres: km 11 ends at ' || a;
  -- a 30 m remainder of a kilometre is a picket of its own, as the loader lays it
  UPDATE srv_options SET default_km_length = 1030;
  SELECT COUNT(*), MAX(end_abs - start_abs) FROM get_piket_abs(901, '2024-05-01') WHERE km = 11 AND piket = 11
    INTO :n, :a;
  IF (n <> 1 OR a <> 30) THEN
    EXCEPTION check_failed '1030 m kilometres: picket 11 of km 11: ' || n;
  UPDATE srv_options SET default_km_length = 0;
  SELECT abscoord FROM get_abscoord_fast(901, 11, 1, '2024-05-01') INTO :a;
  IF (a <> 11001) THEN
    EXCEPTION check_failed 'no default length: km 11 starts at ' || a;
  UPDATE srv_options SET default_km_length = 1000;

  INSERT INTO adm_way (id, adm_direction_id, code) VALUES (903, 901, '3');
  SELECT (SELECT COUNT(*) FROM get_way_coord_new(903, '2024-05-01'))
       + (SELECT COUNT(*) FROM get_coordinates_by_way('10001', '3'))
       + (SELECT COUNT(*) FROM get_km(903, '2024-05-01')) FROM rdb$database INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'a way without distance sections gives ' || n || ' rows';
END^

-- A way that starts inside a kilometre: its first kilometre and first picket
-- start at the way's start (way 904 from km 10 m 450), its kilometre post
-- does not, and one from metre 0 of km 0 lies between the coordinates 0 and
-- 1000 (way 905).
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE a DOUBLE PRECISION;
DECLARE b DOUBLE PRECISION;
DECLARE m1 DOUBLE PRECISION;
DECLARE m2 DOUBLE PRECISION;
BEGIN
  INSERT INTO adm_way (id, adm_direction_id, code) VALUES (904, 901, '4');
  INSERT INTO adm_way (id, adm_direction_id, code) VALUES (905, 901, '5');
  INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (904, 904, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (904, 901, 10, 450, 11, 300);
  INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (905, 905, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_dist_section (tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, end_m)
    VALUES (905, 901, 0, 0, 0, 1000);
  SELECT start_m, end_m FROM get_km(904, '2024-05-01') WHERE km = 10 INTO :m1, :m2;
  IF (m1 <> 450 OR m2 <> 1001) THEN
    EXCEPTION check_failed 'get_km of a part first kilometre: ' || m1 || ' - ' || m2;
  SELECT start_m, end_m FROM get_km(904, '2024-05-01') WHERE km = 11 INTO :m1, :m2;
  IF (m1 <> 1 OR m2 <> 300) THEN
    EXCEPTION check_failed 'get_km of a part last kilometre: ' || m1 || ' - ' || m2;
  -- its kilometre post stays at the kilometre's own start
  SELECT start_abs, end_abs FROM get_km_abs(904, '2024-05-01') WHERE km = 10 INTO :a, :b;
  IF (a <> 10001 OR b <> 11001) THEN
    EXCEPTION check_failed 'get_km_abs of a part first kilometre: ' || a || ' - ' || b;
  SELECT COUNT(*), MIN(start_abs), MIN(end_abs) FROM get_piket_abs(904, '2024-05-01') WHERE km = 10 INTO :n, :a, :b;
  IF (n <> 6 OR a <> 10450 OR b <> 10501) THEN
    EXCEPTION check_failed 'get_piket_abs of a part first kilometre: ' || n || ' pickets from ' || a;
  SELECT COUNT(*), MIN(k.start_m), MIN(s.abscoord), MIN(e.abscoord) FROM get_km(905, '2024-05-01') k
    LEFT JOIN get_abscoord_fast(905, k.km, k.start_m, '2024-05-01') s ON 1 = 1
    LEFT JOIN get_abscoord_fast(905, k.km, k.end_m, '2024-05-01') e ON 1 = 1 INTO :n, :m1, :a, :b;
  IF (n <> 1 OR m1 <> 0 OR a <> 0 OR b <> 1000) THEN
    EXCEPTION check_failed 'kilometre from metre 0: ' || n || ' rows, ' || a || ' - ' || b;
END^

-- The chart's coordinate grid runs as written over the procedures: every
-- kilometre row lies at the kilometre's start.
EXECUTE BLOCK AS
DECLARE n INTEGER;
BEGIN
  SELECT COUNT(*) FROM (
    SELECT k.km, s.abscoord AS a FROM get_km(901, '2024-05-01') k
      LEFT JOIN get_abscoord_fast(901, k.km, k.start_m, '2024-05-01') s ON 1 = 1
      LEFT JOIN get_abscoord_fast(901, k.km, k.end_m, '2024-05-01') e ON 1 = 1
      WHERE s.abscoord < e.abscoord) INTO :n;
  IF (n <> 6) THEN
    EXCEPTION check_failed 'grid kilometres: ' || n;
  -- the trip-list text of a position fits its varchar(8) casts
  SELECT COUNT(*) FROM get_realcoord_fast(901, 13200.5, '2024-05-01')
    WHERE CAST(km AS VARCHAR(8)) || ' км ' || CAST(m AS VARCHAR(8)) || ' м' = '12 км 1200.500 м' INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'way position as text';
END^

-- Time of the last computation.
EXECUTE BLOCK AS
DECLARE t TIMESTAMP;
DECLARE n INTEGER;
BEGIN
  INSERT INTO msr_trail (id, adm_way_id, filename, date_trail, date_comp, start_abs, end_abs)
    VALUES (901, 901, 'a.t6f', '2024-03-01 10:00:00', '2024-03-02 08:00:00', 11000, 15000);
  INSERT INTO msr_trail (id, adm_way_id, filename, date_trail, date_comp, start_abs, end_abs)
    VALUES (902, 901, 'b.t6f', '2024-04-01 10:00:00', '2024-04-05 09:30:00', 11000, 15000);
  SELECT date_comp FROM get_last_date_comp(901) INTO :t;
  IF (t IS DISTINCT FROM CAST('2024-04-05 09:30:00' AS TIMESTAMP)) THEN
    EXCEPTION check_failed 'get_last_date_comp';
  SELECT COUNT(*) FROM get_last_date_comp(902) WHERE date_comp IS NULL INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'get_last_date_comp of a way without trips';
END^

-- Set speeds and the speeds of a repair project, cut into sections.
EXECUTE BLOCK AS
DECLARE t VARCHAR(200);
DECLARE n INTEGER;
DECLARE v INTEGER;
DECLARE w INTEGER;
DECLARE a DOUBLE PRECISION;
DECLARE b DOUBLE PRECISION;
BEGIN
  INSERT INTO apr_speed_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2)
    VALUES (901, 10, 1, 12, 501, 120, 80);
  INSERT INTO apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3)
    VALUES (901, 12, 501, 15, 500, 100, 70, 60);
  INSERT INTO apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id)
    VALUES (901, 901, '2020-01-01', '2099-12-31', 5);
  INSERT INTO apr_speed_tr (apr_speed_tr_period_id, start_km, start_m, end_km, end_m, speed) VALUES (901, 11, 1, 13, 1, 160);
  SELECT COUNT(*) FROM get_speeds_sections(901, 1, '2024-05-01') INTO :n;
  IF (n <> 4) THEN
    EXCEPTION check_failed 'get_speeds_sections: ' || n || ' sections';
  SELECT speed1, speed5, end_abs FROM get_speeds_sections(901, 0, '2024-05-01') WHERE start_abs = 12501
    INTO :v, :w, :b;
  IF (v <> 100 OR w <> 160 OR b <> 13201) THEN
    EXCEPTION check_failed 'get_speeds_sections at 12501';
  -- the loader's query: the ends as way positions
  SELECT COUNT(*) FROM get_speeds_sections(901, 1, '2024-05-01') s
    LEFT JOIN get_realcoord_fast(901, s.start_abs, '2024-05-01') a ON 1 = 1
    WHERE a.km = 12 AND a.m = 501 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'get_speeds_sections start as way position';
  SELECT COUNT(*) FROM get_speeds_sections(901, 1, '2015-05-01') INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'get_speeds_sections outside the periods';

  INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m, end_km, end_m)
    VALUES (901, 901, 1, '2024-05-01', '2024-06-01', 12, 1, 13, 1);
  INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m, end_km, end_m)
    VALUES (902, 901, 1, '2021-05-01', '2021-06-01', 10, 1, 11, 1);
  INSERT INTO repair_speeds (repair_project_id, start_km, start_m, end_km, end_m, speed1, speed2)
    VALUES (901, 12, 1, 12, 601, 60, 40);
  INSERT INTO repair_train (id, repair_project_id, enu_type_train_id) VALUES (901, 901, 4);
  INSERT INTO repair_speed_tr (repair_train_id, start_km, start_m, end_km, end_m, speed) VALUES (901, 12, 301, 13, 1, 50);
  SELECT COUNT(*) FROM get_repair_speeds_sections(901) INTO :n;
  IF (n <> 3) THEN
    EXCEPTION check_failed 'get_repair_speeds_sections: ' || n || ' sections';
  SELECT speed1, speed4, end_abs FROM get_repair_speeds_sections(901) WHERE start_abs = 12301 INTO :v, :w, :b;
  IF (v <> 60 OR w <> 50 OR b <> 12601) THEN
    EXCEPTION check_failed 'get_repair_speeds_sections at 12301';
  -- an older project (10 km 1 m to 12 km 301 m) keeps what the newer one
  -- (12 km 1 m to 13 km 1 m) does not cover; the newest one inside the
  -- older one splits it
  UPDATE repair_project SET end_km = 12, end_m = 301 WHERE id = 902;
  INSERT INTO repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m, end_km, end_m)
    VALUES (903, 901, 1, '2022-05-01', '2022-06-01', 11, 1, 11, 501);
  SELECT LIST(repair_id || ':' || start_km || '.' || start_m || '-' || end_km || '.' || end_m, ' ')
    FROM get_repair_sections(901) INTO :t;
  IF (t IS DISTINCT FROM '902:10.1-11.1 903:11.1-11.501 902:11.501-12.1 901:12.1-13.1') THEN
    EXCEPTION check_failed 'get_repair_sections: ' || COALESCE(t, 'NULL');
END^

-- A temporary restriction leaves the set speeds as they are (the loader and
-- the charts read the restrictions themselves).
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE v INTEGER;
BEGIN
  INSERT INTO apr_tempspeed_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO apr_tempspeed (apr_tempspeed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3)
    VALUES (901, 10, 101, 10, 601, 25, 25, 25);
  SELECT COUNT(*) FROM get_speeds_sections(901, 1, '2024-05-01') INTO :n;
  SELECT speed1 FROM get_speeds_sections(901, 1, '2024-05-01') WHERE start_abs = 10001 INTO :v;
  IF (n <> 4 OR v IS DISTINCT FROM 120) THEN
    EXCEPTION check_failed 'set speeds under a temporary restriction: ' || n || ' sections, ' || COALESCE(v, 'NULL');
END^

-- A-priori curve: km 13 metres 101 to 701, circular part 201 to 501.
EXECUTE BLOCK AS
DECLARE per1 DOUBLE PRECISION;
DECLARE per2 DOUBLE PRECISION;
DECLARE n INTEGER;
DECLARE r INTEGER;
BEGIN
  INSERT INTO apr_curve_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO apr_curve (id, apr_curve_period_id, enu_side_id, crv_start_km, crv_start_m, crv_end_km, crv_end_m,
                         lvl_start_km, lvl_start_m, lvl_end_km, lvl_end_m)
    VALUES (901, 901, 1, 13, 101, 13, 701, 13, 101, 13, 701);
  INSERT INTO apr_elcurve (id, apr_curve_id, radius, lvl, width, wear, crv_start_km, crv_start_m, crv_len,
                           lvl_start_km, lvl_start_m, lvl_len)
    VALUES (901, 901, 600, 100, 1530, 4, 13, 201, 300, 13, 201, 300);
  SELECT per_crv_1, per_crv_2 FROM get_apr_perehod_elcurve(901) INTO :per1, :per2;
  IF (per1 <> 100 OR per2 <> 200) THEN
    EXCEPTION check_failed 'get_apr_perehod_elcurve: ' || per1 || ', ' || per2;

  EXECUTE PROCEDURE convert_from_apr_crv_to_points((SELECT w.id FROM adm_way w INNER JOIN adm_direction d
      ON d.id = w.adm_direction_id WHERE w.code = '1' AND d.code = '10001'));
  SELECT COUNT(*), MAX(riht) FROM apr_crv_points WHERE adm_way_id = 901 AND ptype = 0 INTO :n, :r;
  IF (n <> 4 OR r <> 600) THEN
    EXCEPTION check_failed 'plan points: ' || n;
  SELECT COUNT(*) FROM apr_crv_points WHERE adm_way_id = 901 AND ptype = 0 AND km = 13 AND m = 501 AND riht = 600
    AND shab = 1530 AND izn = 4 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'plan point at the end of the circular part';
  SELECT COUNT(*), MAX(urov) FROM apr_crv_points WHERE adm_way_id = 901 AND ptype = 1 INTO :n, :r;
  IF (n <> 4 OR r <> 100) THEN
    EXCEPTION check_failed 'level points: ' || n;
  -- the plan points as sections with their gauge and wear
  SELECT COUNT(*) FROM get_crv_point_coord(901) INTO :n;
  IF (n <> 3) THEN
    EXCEPTION check_failed 'get_crv_point_coord: ' || n || ' sections';
  SELECT COUNT(*) FROM get_crv_point_coord(901) WHERE stkm = 13 AND stm = 201 AND enm = 501 AND shab = 1530
    AND wear = 4 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'get_crv_point_coord of the circular part';
END^

-- Passport curves of trip 901 carried into the a-priori curves, then the
-- wear measured on trip 902 carried into them.
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE x DOUBLE PRECISION;
DECLARE k INTEGER;
DECLARE m INTEGER;
BEGIN
  INSERT INTO msr_plan_elem_model (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (901, 901, 3, 13301, 13901);
  INSERT INTO msr_curve_model (id, msr_plan_elem_model_id, enu_side_id, angle_model) VALUES (901, 901, -1, 0.5);
  INSERT INTO msr_elcurve_model (msr_curve_model_id, radius_avg_circ, level_pasp_avg_circ, radius_model_number)
    VALUES (901, -650, -90, 0);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_model_mark, crv_abs, lvl_abs) VALUES (901, 0, 13301, 13301);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_model_mark, crv_abs, lvl_abs) VALUES (901, 1, 13401, 13401);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_model_mark, crv_abs, lvl_abs) VALUES (901, 2, 13701, 13701);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_model_mark, crv_abs, lvl_abs) VALUES (901, 3, 13901, 13901);
  -- a passport curve of a trip that is not chosen
  INSERT INTO msr_plan_elem_model (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (902, 902, 3, 14301, 14501);
  INSERT INTO msr_curve_model (id, msr_plan_elem_model_id, enu_side_id) VALUES (902, 902, 1);
  -- its marks carry only num_mark, its element is numbered from 1
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (902, 0, 14301, 14301);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (902, 1, 14351, 14351);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (902, 2, 14451, 14451);
  INSERT INTO msr_curve_mark_model (msr_curve_model_id, num_mark, crv_abs, lvl_abs) VALUES (902, 3, 14501, 14501);
  INSERT INTO msr_elcurve_model (msr_curve_model_id, radius_avg_circ, level_pasp_avg_circ, radius_model_number)
    VALUES (902, 800, 40, 1);
END^
EXECUTE PROCEDURE set_apr_crv((select p.id from apr_curve_period p inner join adm_way w on p.adm_way_id=w.id
  inner join adm_direction d on w.adm_direction_id=d.id where p.start_date='2020-01-01' and w.code='1'
  and d.code='10001'),1, ',901,', 1)^
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE x DOUBLE PRECISION;
DECLARE k INTEGER;
DECLARE m INTEGER;
DECLARE side INTEGER;
BEGIN
  SELECT COUNT(*), MIN(crv_start_km), MIN(crv_start_m), MIN(enu_side_id) FROM apr_curve WHERE apr_curve_period_id = 901
    INTO :n, :k, :m, :side;
  IF (n <> 1 OR k <> 13 OR m <> 101 OR side <> -1) THEN
    EXCEPTION check_failed 'set_apr_crv curve: ' || n;
  SELECT COUNT(*) FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id
    WHERE c.apr_curve_period_id = 901 AND e.radius = 650 AND e.lvl = 90 AND e.width = 1520 AND e.wear = 0
      AND e.crv_start_km = 13 AND e.crv_start_m = 201 AND e.crv_len = 300 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'set_apr_crv elementary curve';
  -- without deleting, an overlapping passport curve is not added twice
  EXECUTE PROCEDURE set_apr_crv(901, 0, ',901,', 0);
  SELECT COUNT(*) FROM apr_curve WHERE apr_curve_period_id = 901 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'set_apr_crv added an overlapping curve';
  EXECUTE PROCEDURE set_apr_crv(901, 0, ',902,', 0);
  SELECT COUNT(*) FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id
    WHERE c.apr_curve_period_id = 901 AND c.crv_start_km = 14 AND c.crv_start_m = 101 AND e.radius = 800
      AND e.width IS NULL AND e.crv_start_km = 14 AND e.crv_start_m = 151 AND e.crv_len = 100 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'set_apr_crv of a curve with marks numbered by num_mark';

  INSERT INTO msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (901, 902, 3, 13301, 13901);
  INSERT INTO msr_curve (id, msr_plan_elem_id, number_in_trail) VALUES (901, 901, 1);
  INSERT INTO msr_curve_mark (msr_curve_id, num_mark, crv_abs) VALUES (901, 0, 13301);
  INSERT INTO msr_curve_mark (msr_curve_id, num_mark, crv_abs) VALUES (901, 1, 13431);
  INSERT INTO msr_curve_mark (msr_curve_id, num_mark, crv_abs) VALUES (901, 2, 13681);
  INSERT INTO msr_curve_mark (msr_curve_id, num_mark, crv_abs) VALUES (901, 3, 13901);
  INSERT INTO msr_elcurve (msr_curve_id, radius_number, num_mark_2, num_mark_3, wear_avg) VALUES (901, 0, 1, 2, 7.5);
END^
execute procedure SET_APR_IZNOS((select p.id from apr_curve_period p inner join adm_way w on p.adm_way_id=w.id
  inner join adm_direction d on w.adm_direction_id=d.id where p.start_date='2020-01-01' and w.code='1'
  and d.code='10001'),50)^
EXECUTE BLOCK AS
DECLARE x DOUBLE PRECISION;
DECLARE n INTEGER;
BEGIN
  SELECT MAX(e.wear) FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id WHERE c.apr_curve_period_id = 901
    INTO :x;
  IF (x IS DISTINCT FROM 7.5) THEN
    EXCEPTION check_failed 'SET_APR_IZNOS wear: ' || COALESCE(x, 'NULL');
  -- the 800 m curve has no measured curve near it and keeps its wear
  SELECT COUNT(*) FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id
    WHERE c.apr_curve_period_id = 901 AND e.radius = 800 AND e.wear = 0 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'SET_APR_IZNOS changed an unmeasured curve';
  -- a passport curve of a trip on another way is not carried over
  INSERT INTO msr_trail (id, adm_way_id, filename, date_trail) VALUES (903, 902, 'c.t6f', '2024-04-01');
  INSERT INTO msr_plan_elem_model (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) VALUES (903, 903, 3, 15101, 15301);
  INSERT INTO msr_curve_model (id, msr_plan_elem_model_id, enu_side_id) VALUES (903, 903, 1);
  EXECUTE PROCEDURE set_apr_crv(901, 0, ',903,', 0);
  SELECT COUNT(*) FROM apr_curve WHERE apr_curve_period_id = 901 INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'set_apr_crv carried a curve of another way';
END^

-- A station-way trip: the way runs forward from its start point at 900 to
-- its end at 2000; the picket binding point, km 0 m 50, lies at 1000; the
-- first picket of km 0 is 120 m long.
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE pk INTEGER;
DECLARE m DOUBLE PRECISION;
BEGIN
  INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (901, 901, '9001', 'Станция');
  INSERT INTO stw_park (id, adm_station_id, name) VALUES (901, 901, 'Парк 1');
  INSERT INTO stw_way (id, stw_park_id, code) VALUES (901, 901, '3');
  INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs) VALUES (901, 901, 's.r6f', 800, 2100);
  IF (NOT EXISTS (SELECT 1 FROM enu_point_type WHERE name = 'Начало пути')) THEN
    INSERT INTO enu_point_type (id, name) VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM enu_point_type), 'Начало пути');
  IF (NOT EXISTS (SELECT 1 FROM enu_point_type WHERE name = 'Конец пути')) THEN
    INSERT INTO enu_point_type (id, name) VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM enu_point_type), 'Конец пути');
  IF (NOT EXISTS (SELECT 1 FROM enu_point_type WHERE name = 'Точка привязки пикетажа')) THEN
    INSERT INTO enu_point_type (id, name)
      VALUES ((SELECT COALESCE(MAX(id), 0) + 1 FROM enu_point_type), 'Точка привязки пикетажа');
  INSERT INTO stw_point_to_object (id, stw_way_id, enu_point_object_type_id, km, m, height)
    VALUES (901, 901, 1, NULL, NULL, 10.5);
  INSERT INTO stw_point_to_object (id, stw_way_id, enu_point_object_type_id, km, m, height)
    VALUES (902, 901, 2, NULL, NULL, 11.5);
  INSERT INTO stw_point_to_object (id, stw_way_id, enu_point_object_type_id, km, m, height)
    VALUES (903, 901, 3, 0, 50, 12.5);
  INSERT INTO stw_function_to_point (stw_point_to_object_id, enu_point_type_id)
    VALUES (901, (SELECT id FROM enu_point_type WHERE name = 'Начало пути'));
  INSERT INTO stw_function_to_point (stw_point_to_object_id, enu_point_type_id)
    VALUES (902, (SELECT id FROM enu_point_type WHERE name = 'Конец пути'));
  INSERT INTO stw_function_to_point (stw_point_to_object_id, enu_point_type_id)
    VALUES (903, (SELECT id FROM enu_point_type WHERE name = 'Точка привязки пикетажа'));
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (901, 901, 900);
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (902, 901, 2000);
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (903, 901, 1000);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (901, 901);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (902, 902);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (903, 903);
  SELECT pk, m FROM get_realpiket_piketazh(901, 1200) INTO :pk, :m;
  IF (pk <> 2 OR m <> 50) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh(1200): ' || pk || '+' || m;
  INSERT INTO stw_nst_picket (stw_way_id, km, piket, len) VALUES (901, 0, 1, 120);
  SELECT pk, m FROM get_realpiket_piketazh(901, 1200) INTO :pk, :m;
  IF (pk <> 2 OR m <> 30) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh(1200) with a long first picket: ' || pk || '+' || m;
  -- 1020 m past the binding point lies in km 1 (km 0 is 1020 m long)
  SELECT pk, m FROM get_realpiket_piketazh(901, 1000 + 1020 - 50 + 5) INTO :pk, :m;
  IF (pk <> 10 OR m <> 5) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh in the next km: ' || pk || '+' || m;
  -- before the binding point's km: km -1
  SELECT pk, m FROM get_realpiket_piketazh(901, 940) INTO :pk, :m;
  IF (pk <> -1 OR m <> 90) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh before km 0: ' || pk || '+' || m;
  SELECT COUNT(*) FROM get_realpiket_piketazh(-1, 1200) INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh of no trip';
  -- a trip without a binding point counts 100 m pickets from the way's start
  INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs) VALUES (902, 901, 't.r6f', 500, 1500);
  SELECT pk, m FROM get_realpiket_piketazh(902, 650) INTO :pk, :m;
  IF (pk <> 1 OR m <> 50) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh without a binding point: ' || pk || '+' || m;
  -- a trip run from its end to its start counts downwards from its lower bound
  INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs) VALUES (904, 901, 'u.r6f', 1500, 500);
  SELECT pk, m FROM get_realpiket_piketazh(904, 650) INTO :pk, :m;
  IF (pk <> -2 OR m <> 50) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh of a reversed trip: ' || pk || '+' || m;
  -- the way's start point after its end point: the binding point km 0 m 50
  -- at 1900 counts downwards, through the 120 m first picket
  INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs) VALUES (903, 901, 'v.r6f', 800, 2100);
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (904, 903, 2000);
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (905, 903, 900);
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (906, 903, 1900);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (904, 901);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (905, 902);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (906, 903);
  SELECT pk, m FROM get_realpiket_piketazh(903, 1700) INTO :pk, :m;
  IF (pk <> 2 OR m <> 30) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh counted downwards: ' || pk || '+' || m;
  -- two binding points on one trip: no picketage, as the loader refuses it
  INSERT INTO stw_point_to_object (id, stw_way_id, enu_point_object_type_id, km, m) VALUES (904, 901, 4, 0, 60);
  INSERT INTO stw_function_to_point (stw_point_to_object_id, enu_point_type_id)
    VALUES (904, (SELECT id FROM enu_point_type WHERE name = 'Точка привязки пикетажа'));
  INSERT INTO stw_opmark (id, stw_trail_id, abscoord) VALUES (907, 903, 1950);
  INSERT INTO stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) VALUES (907, 904);
  SELECT COUNT(*) FROM get_realpiket_piketazh(903, 1700) INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'get_realpiket_piketazh with two binding points';

  -- the admin program's reset of the park's heights for a station trip
  EXECUTE PROCEDURE SET_NULL_HEIGHT((SELECT w.stw_park_id FROM stw_way w
      WHERE w.id = (SELECT t.stw_way_id FROM stw_trail t WHERE t.filename = 's.r6f')));
  SELECT COUNT(*) FROM stw_point_to_object WHERE stw_way_id = 901 AND height IS NOT NULL INTO :n;
  IF (n <> 0) THEN
    EXCEPTION check_failed 'SET_NULL_HEIGHT left heights';
END^

-- Statements of the programs, run as they stand over the rows above.
EXECUTE BLOCK AS
DECLARE n INTEGER;
DECLARE a DOUBLE PRECISION;
DECLARE b DOUBLE PRECISION;
DECLARE t VARCHAR(100);
BEGIN
  -- way sections of the report and tree statements
  SELECT COUNT(*), MIN(start_abs), MAX(end_abs) FROM (select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km,
      s.start_m as start_m, s.end_km as end_km, s.end_m as end_m, cast(sa.abscoord as integer) as start_abs,
      cast(ea.abscoord as integer) as end_abs  from GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w
      on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d on d.id=w.ADM_DIRECTION_ID left join
      get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, s.end_date) sa on 1=1 left join
      get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on 1=1 where s.end_date = (select
      max(p.end_date) from TPL_DIST_SECTION_PERIOD p where p.adm_way_id=w.id) order by d.code, w.code) q
    WHERE q.ADM_WAY_ID = 901 INTO :n, :a, :b;
  IF (n <> 1 OR a <> 10001 OR b <> 15500) THEN
    EXCEPTION check_failed 'way sections statement: ' || n || ' rows';
  -- trip list with the trip's ends as way positions
  SELECT (select cast(km as varchar(8)) || ' км ' || cast(m as varchar(8)) || ' м' from
      get_realcoord_fast(t.ADM_WAY_ID, t.start_abs, t.date_trail)) FROM MSR_TRAIL t WHERE t.id = 901 INTO :t;
  IF (t IS DISTINCT FROM '10 км 1000.000 м') THEN
    EXCEPTION check_failed 'trip start as text: ' || COALESCE(t, 'NULL');
  -- the sections and kilometres of a trip for the statements
  SELECT COUNT(*) FROM (select distinct t.adm_way_id as adm_way_id, c.start_km as start_km, c.start_m as start_m,
      c.end_km as end_km, c.end_m as end_m, cast(s.abscoord as integer) as start_abs, cast (e.abscoord as integer)
      as end_abs from msr_trail t left join GET_WAY_COORD_DATES(t.adm_way_id, CURRENT_DATE, CURRENT_DATE) c on 1=1
      left join get_abscoord_fast(t.adm_way_id, c.START_KM, c.START_M, CURRENT_DATE) s on 1=1 left join
      get_abscoord_fast(t.adm_way_id, c.END_KM, c.END_M, CURRENT_DATE) e on 1=1 where filename in ('a.t6f'))
    INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'trip sections statement: ' || n || ' rows';
  SELECT COUNT(*) FROM (select km, start_abs, end_abs from get_km_abs((select adm_way_id from msr_trail where
      filename in ('a.t6f')), current_date) where not start_abs > (select msr_trail.end_abs from msr_trail where
      filename in ('a.t6f')) and not end_abs < (select msr_trail.start_abs from msr_trail where filename in
      ('a.t6f'))) INTO :n;
  IF (n <> 5) THEN
    EXCEPTION check_failed 'trip kilometres statement: ' || n || ' rows';
  -- planned-speed variants of a trip
  INSERT INTO speed_project (id, adm_way_id, var_name, start_km, start_m, end_km, end_m)
    VALUES (901, 901, 'Вариант', 13, 1, 14, 801);
  SELECT sa, ea FROM (select sp.id, sp.var_name, sp.start_km, sp.end_km, (select abscoord from
      get_abscoord_fast(sp.adm_way_id, sp.start_km, sp.start_m, mt.date_trail)) sa, (select abscoord from
      get_abscoord_fast(sp.adm_way_id, sp.end_km, sp.end_m, mt.date_trail)) ea from speed_project sp inner join
      msr_trail mt on sp.adm_way_id = mt.adm_way_id where mt.id = '901') INTO :a, :b;
  IF (a <> 13201 OR b <> 15001) THEN
    EXCEPTION check_failed 'planned-speed variant: ' || a || ' - ' || b;
  -- object label of the profile chart: picket and metres of a switch
  INSERT INTO tpl_switch_period (id, adm_way_id, start_date, end_date) VALUES (901, 901, '2020-01-01', '2099-12-31');
  INSERT INTO tpl_switch (tpl_switch_period_id, km, m, num, enu_side_id) VALUES (901, 12, 451, '7', 1);
  SELECT label FROM (select ga.abscoord, s.NUM || ';' || 'пк ' || cast((s.km-1)*10+(pk.piket-1) as varchar(8)) ||
      '+'  ||  cast(pk.metre as numeric(1,0)) as label from TPL_SWITCH s inner join TPL_SWITCH_PERIOD sp on
      s.TPL_SWITCH_PERIOD_ID=sp.ID left join get_abscoord_fast(sp.ADM_WAY_ID, s.KM, s.M, '2024-05-01') ga on 1=1
      left join GET_PIKET(s.m) pk on 1=1 where sp.ADM_WAY_ID = 901 and sp.START_DATE <'2024-05-01' and
      '2024-05-01' < sp.END_DATE and 11000 < ga.abscoord and ga.abscoord < 15000) INTO :t;
  IF (t IS DISTINCT FROM '7;пк 114+51') THEN
    EXCEPTION check_failed 'switch label: ' || COALESCE(t, 'NULL');
  -- the chart's set-speed sections
  SELECT COUNT(*) FROM (Select gs.START_ABS as x, maxvalue(coalesce(gs.SPEED1,-1), coalesce(gs.SPEED2,-1),
      coalesce(gs.SPEED3,-1), coalesce(gs.SPEED4, -1), coalesce(gs.SPEED5, -1)) as y, (coalesce(gs.SPEED1, '-') ||
      '/' || coalesce(gs.SPEED2, '-')) as label from GET_SPEEDS_SECTIONS(901, case when ('УТН-436/р'='УТН-436/р')
      then 0 else 1 end, '2024-05-01') gs) WHERE y = 160 INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'chart speed sections: ' || n;
  -- the wear sections of the chart over the imported curve points
  SELECT COUNT(*) FROM (select cast(st.abscoord as numeric(9,0)) as x, coalesce(c.shab, '-') || '/' ||
      coalesce(c.wear, '-') as label, cast(en.abscoord-st.abscoord as numeric(9,0)) as size_x from
      get_crv_point_coord(901) c left join get_abscoord_fast(901, c.stkm, c.stm, '2024-05-01') st on 1=1
      left join get_abscoord_fast(901, c.enkm, c.enm, '2024-05-01') en on 1=1 where c.wear is not null and
      c.shab is not null) WHERE label = '1530/4' AND size_x = 300 INTO :n;
  IF (n <> 1) THEN
    EXCEPTION check_failed 'chart wear sections: ' || n;
END^

-- The chart's kilometre and picket grid, as the chart runs it.
execute block returns (x float, y float, label varchar(32), flags integer) as
  declare variable km integer; declare variable start_m integer; declare variable end_m integer;
  declare variable start_abs integer; declare variable end_abs integer; declare variable pk integer;
begin
  for select k.km, k.start_m, k.end_m, s.abscoord, e.abscoord from GET_KM(901, '2024-05-01') k
    left join get_abscoord_fast(901, k.km, k.start_m, '2024-05-01') s on 1=1
    left join get_abscoord_fast(901, k.km, k.end_m, '2024-05-01') e on 1=1
    into :km, :start_m, :end_m, :start_abs, :end_abs do
  begin
    if (start_abs < end_abs and km = 14) then
    begin
      x=:start_abs; y=0; label=cast(km as varchar(32)); flags=1; suspend;
    end
  end
end^

-- The editor's statements of the a-priori curve commands, as written.
execute procedure CONVERT_FROM_APR_CRV_TO_POINTS(select w.id from adm_way w inner join adm_direction d
  on d.id=w.adm_direction_id where w.code='1' and d.code='10001')^
EXECUTE BLOCK AS
DECLARE n INTEGER;
BEGIN
  SELECT COUNT(*) FROM apr_crv_points WHERE adm_way_id = 901 AND ptype = 0 AND riht = -650 INTO :n;
  IF (n <> 2) THEN
    EXCEPTION check_failed 'points of the carried-over curve: ' || n;
END^
SET TERM ; ^
