-- Routines of the schema.
--
-- Coordinates: a way is measured in kilometres and metres; the absolute
-- coordinate lays the kilometres of the way end to end.  The first kilometre
-- of the way (the smallest start kilometre of its distance sections at the
-- date) starts at km * 1000 + its start metre; every kilometre is
-- srv_options.default_km_length metres long and starts at metre 1, unless
-- tpl_nst_km gives it its own start metre and length for the date.  A start
-- metre of 0 counts as 1 when the end metre is not 0; the length is the end
-- metre minus the start metre unless that differs from the stored length by
-- more than a metre, when the stored length holds.  This is the grid that the
-- programs build from the same tables, so both sides agree.

SET TERM ^ ;

-- The validity of a period row at a date.
CREATE OR ALTER FUNCTION IN_PERIOD (start_date DATE, end_date DATE, at_date TIMESTAMP)
RETURNS SMALLINT
AS
BEGIN
  IF (start_date <= CAST(at_date AS DATE) AND CAST(at_date AS DATE) <= end_date) THEN
    RETURN 1;
  RETURN 0;
END^

-- Start metre and length of one kilometre of a way at a date.
CREATE OR ALTER PROCEDURE GET_KM_LAYOUT (adm_way_id BIGINT, km INTEGER, at_date TIMESTAMP)
RETURNS (start_m DOUBLE PRECISION, len DOUBLE PRECISION)
AS
DECLARE VARIABLE s INTEGER;
DECLARE VARIABLE e INTEGER;
DECLARE VARIABLE l INTEGER;
BEGIN
  start_m = 1;
  len = NULL;
  SELECT FIRST 1 t.start_m, t.end_m, t.len
    FROM tpl_nst_km t
    INNER JOIN tpl_nst_km_period p ON p.id = t.tpl_nst_km_period_id
    WHERE p.adm_way_id = :adm_way_id AND t.km = :km AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    ORDER BY p.start_date DESC
    INTO :s, :e, :l;
  IF (ROW_COUNT > 0) THEN
  BEGIN
    IF (s = 0 AND e <> 0) THEN
      s = 1;
    start_m = s;
    len = e - s;
    IF (l IS NOT NULL AND ABS(e - l - s) > 1) THEN
      len = l;
  END
  IF (len IS NULL) THEN
    SELECT COALESCE(MAX(default_km_length), 1000) FROM srv_options WHERE default_km_length > 0 INTO :len;
  SUSPEND;
END^

-- Absolute coordinate of the start metre of a kilometre.
CREATE OR ALTER PROCEDURE GET_KM_BASE (adm_way_id BIGINT, km INTEGER, at_date TIMESTAMP)
RETURNS (base DOUBLE PRECISION, start_m DOUBLE PRECISION, len DOUBLE PRECISION)
AS
DECLARE VARIABLE k0 INTEGER;
DECLARE VARIABLE d DOUBLE PRECISION;
DECLARE VARIABLE s0 DOUBLE PRECISION;
DECLARE VARIABLE shift DOUBLE PRECISION;
BEGIN
  SELECT COALESCE(MAX(default_km_length), 1000) FROM srv_options WHERE default_km_length > 0 INTO :d;
  SELECT MIN(s.start_km)
    FROM tpl_dist_section s
    INNER JOIN tpl_dist_section_period p ON p.id = s.tpl_dist_section_period_id
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    INTO :k0;
  IF (k0 IS NULL OR k0 > km) THEN
    k0 = km;
  SELECT start_m FROM GET_KM_LAYOUT(:adm_way_id, :k0, :at_date) INTO :s0;
  SELECT COALESCE(SUM(IIF(t.len IS NOT NULL
                             AND ABS(t.end_m - t.len - IIF(t.start_m = 0 AND t.end_m <> 0, 1, t.start_m)) > 1,
                             t.len, t.end_m - IIF(t.start_m = 0 AND t.end_m <> 0, 1, t.start_m)) - :d), 0)
    FROM tpl_nst_km t
    INNER JOIN tpl_nst_km_period p ON p.id = t.tpl_nst_km_period_id
    WHERE p.adm_way_id = :adm_way_id AND t.km >= :k0 AND t.km < :km
      AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    INTO :shift;
  SELECT start_m, len FROM GET_KM_LAYOUT(:adm_way_id, :km, :at_date) INTO :start_m, :len;
  base = k0 * 1000 + s0 + (km - k0) * d + shift;
  SUSPEND;
END^

-- Absolute coordinate of a way coordinate at a date, computed from the tables.
CREATE OR ALTER PROCEDURE GET_ABSCOORD_BASE (adm_way_id BIGINT, km INTEGER, m DOUBLE PRECISION,
                                              at_date TIMESTAMP)
RETURNS (abscoord DOUBLE PRECISION)
AS
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
BEGIN
  abscoord = NULL;
  IF (km IS NOT NULL AND m IS NOT NULL) THEN
  BEGIN
    SELECT base, start_m FROM GET_KM_BASE(:adm_way_id, :km, :at_date) INTO :base, :s;
    abscoord = base + (m - s);
  END
  SUSPEND;
END^

-- The same; the name the charts, reports and loaders call.
CREATE OR ALTER PROCEDURE GET_ABSCOORD_FAST (adm_way_id BIGINT, km INTEGER, m DOUBLE PRECISION,
                                              at_date TIMESTAMP)
RETURNS (abscoord DOUBLE PRECISION)
AS
BEGIN
  SELECT abscoord FROM GET_ABSCOORD_BASE(:adm_way_id, :km, :m, :at_date) INTO :abscoord;
  SUSPEND;
END^

-- Way coordinate (kilometre and metre) of an absolute coordinate at a date.
CREATE OR ALTER PROCEDURE GET_REALCOORD_FAST (adm_way_id BIGINT, abscoord DOUBLE PRECISION, at_date TIMESTAMP)
RETURNS (km INTEGER, m DOUBLE PRECISION)
AS
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE next_base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
DECLARE VARIABLE steps INTEGER;
BEGIN
  km = NULL;
  m = NULL;
  IF (abscoord IS NOT NULL) THEN
  BEGIN
    km = FLOOR((abscoord - 1) / 1000);
    steps = 0;
    WHILE (steps < 100000) DO
    BEGIN
      steps = steps + 1;
      SELECT base, start_m FROM GET_KM_BASE(:adm_way_id, :km, :at_date) INTO :base, :s;
      IF (base > abscoord) THEN
        km = km - 1;
      ELSE
      BEGIN
        SELECT base FROM GET_KM_BASE(:adm_way_id, :km + 1, :at_date) INTO :next_base;
        IF (next_base <= abscoord AND next_base > base) THEN
          km = km + 1;
        ELSE
          LEAVE;
      END
    END
    m = abscoord - base + s;
  END
  SUSPEND;
END^

CREATE OR ALTER PROCEDURE GET_REALCOORD (adm_way_id BIGINT, abscoord DOUBLE PRECISION, at_date TIMESTAMP)
RETURNS (km INTEGER, m DOUBLE PRECISION)
AS
BEGIN
  SELECT km, m FROM GET_REALCOORD_FAST(:adm_way_id, :abscoord, :at_date) INTO :km, :m;
  SUSPEND;
END^

-- Continuous stretches of the distance sections of every way, per period
-- (all_periods = 1) or for the period valid today, optionally per road.
CREATE OR ALTER PROCEDURE GET_WAY_SECTIONS (all_periods SMALLINT, by_road SMALLINT)
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE)
AS
DECLARE VARIABLE w BIGINT;
DECLARE VARIABLE r BIGINT;
DECLARE VARIABLE sd DATE;
DECLARE VARIABLE ed DATE;
DECLARE VARIABLE sk INTEGER;
DECLARE VARIABLE sm INTEGER;
DECLARE VARIABLE ek INTEGER;
DECLARE VARIABLE em INTEGER;
BEGIN
  adm_way_id = NULL;
  FOR SELECT p.adm_way_id, IIF(:by_road = 1, d.adm_road_id, NULL), p.start_date, p.end_date,
             s.start_km, s.start_m, s.end_km, s.end_m
    FROM tpl_dist_section s
    INNER JOIN tpl_dist_section_period p ON p.id = s.tpl_dist_section_period_id
    LEFT JOIN adm_distantion d ON d.id = s.adm_distantion_id
    WHERE :all_periods = 1 OR IN_PERIOD(p.start_date, p.end_date, CURRENT_DATE) = 1
    ORDER BY 1, 2, 3, 5, 6
    INTO :w, :r, :sd, :ed, :sk, :sm, :ek, :em
  DO
  BEGIN
    IF (adm_way_id IS NOT NULL AND adm_way_id = w AND adm_road_id IS NOT DISTINCT FROM r
        AND start_date = sd AND (sk < end_km OR (sk = end_km AND sm <= end_m)
                                 OR (sk = end_km + 1 AND sm <= 1))) THEN
    BEGIN
      IF (ek > end_km OR (ek = end_km AND em > end_m)) THEN
      BEGIN
        end_km = ek;
        end_m = em;
      END
    END
    ELSE
    BEGIN
      IF (adm_way_id IS NOT NULL) THEN
        SUSPEND;
      adm_way_id = w;
      adm_road_id = r;
      start_date = sd;
      end_date = ed;
      start_km = sk;
      start_m = sm;
      end_km = ek;
      end_m = em;
    END
  END
  IF (adm_way_id IS NOT NULL) THEN
    SUSPEND;
END^

CREATE OR ALTER PROCEDURE GET_WAY_COORD_DP
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM GET_WAY_SECTIONS(0, 0)
    INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date
  DO SUSPEND;
END^

CREATE OR ALTER PROCEDURE GET_WAY_ROAD_COORD_DP
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, adm_road_id, start_km, start_m, end_km, end_m, start_date, end_date
    FROM GET_WAY_SECTIONS(0, 1)
    INTO :adm_way_id, :adm_road_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date
  DO SUSPEND;
END^

CREATE OR ALTER PROCEDURE GET_WAY_COORD_DATE_PERIOD
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM GET_WAY_SECTIONS(1, 0)
    INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date
  DO SUSPEND;
END^

CREATE OR ALTER PROCEDURE GET_WAY_ROAD_COORD_DATE_PERIOD
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, adm_road_id, start_km, start_m, end_km, end_m, start_date, end_date
    FROM GET_WAY_SECTIONS(1, 1)
    INTO :adm_way_id, :adm_road_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date
  DO SUSPEND;
END^

-- Extent of a way at a date: one row, from the first to the last kilometre.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_NEW (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
BEGIN
  SELECT FIRST 1 s.start_km, s.start_m
    FROM tpl_dist_section s
    INNER JOIN tpl_dist_section_period p ON p.id = s.tpl_dist_section_period_id
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    ORDER BY s.start_km, s.start_m
    INTO :start_km, :start_m;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT FIRST 1 s.end_km, s.end_m
    FROM tpl_dist_section s
    INNER JOIN tpl_dist_section_period p ON p.id = s.tpl_dist_section_period_id
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    ORDER BY s.end_km DESC, s.end_m DESC
    INTO :end_km, :end_m;
  SUSPEND;
END^

-- Sections of a way in the periods that overlap a span of dates.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_DATES (adm_way_id BIGINT, from_date TIMESTAMP, to_date TIMESTAMP)
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
BEGIN
  FOR SELECT start_km, start_m, end_km, end_m FROM GET_WAY_SECTIONS(1, 0)
    WHERE adm_way_id = :adm_way_id AND start_date <= CAST(:to_date AS DATE)
      AND end_date >= CAST(:from_date AS DATE)
    INTO :start_km, :start_m, :end_km, :end_m
  DO SUSPEND;
END^

-- Extent of a way given by direction code and way code, today.
CREATE OR ALTER PROCEDURE GET_COORDINATES_BY_WAY (direction_code VARCHAR(16), way_code VARCHAR(16))
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
DECLARE VARIABLE w BIGINT;
BEGIN
  FOR SELECT w.id FROM adm_way w INNER JOIN adm_direction d ON d.id = w.adm_direction_id
    WHERE d.code = :direction_code AND w.code = :way_code
    INTO :w
  DO
  BEGIN
    SELECT start_km, start_m, end_km, end_m FROM GET_WAY_COORD_NEW(:w, CURRENT_DATE)
      INTO :start_km, :start_m, :end_km, :end_m;
    IF (ROW_COUNT > 0) THEN
      SUSPEND;
  END
END^

-- Kilometres of a way at a date with their first and last metre.
CREATE OR ALTER PROCEDURE GET_KM (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (km INTEGER, start_m DOUBLE PRECISION, end_m DOUBLE PRECISION)
AS
DECLARE VARIABLE sk INTEGER;
DECLARE VARIABLE ek INTEGER;
DECLARE VARIABLE em INTEGER;
DECLARE VARIABLE l DOUBLE PRECISION;
BEGIN
  SELECT start_km, end_km, end_m FROM GET_WAY_COORD_NEW(:adm_way_id, :at_date) INTO :sk, :ek, :em;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  km = sk;
  WHILE (km <= ek) DO
  BEGIN
    SELECT start_m, len FROM GET_KM_LAYOUT(:adm_way_id, :km, :at_date) INTO :start_m, :l;
    end_m = start_m + l;
    IF (km = ek) THEN
      end_m = em;
    IF (km < ek OR em > 0) THEN
      SUSPEND;
    km = km + 1;
  END
END^

CREATE OR ALTER PROCEDURE GET_KM_ABS (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (km INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE sm DOUBLE PRECISION;
DECLARE VARIABLE em DOUBLE PRECISION;
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
BEGIN
  FOR SELECT km, start_m, end_m FROM GET_KM(:adm_way_id, :at_date) INTO :km, :sm, :em
  DO
  BEGIN
    SELECT base, start_m FROM GET_KM_BASE(:adm_way_id, :km, :at_date) INTO :base, :s;
    start_abs = base + sm - s;
    end_abs = base + em - s;
    SUSPEND;
  END
END^

-- Picket of a metre value: pickets are 100 m, picket n from metre (n - 1) * 100 + 1.
CREATE OR ALTER PROCEDURE GET_PIKET (m DOUBLE PRECISION)
RETURNS (piket INTEGER, metre DOUBLE PRECISION)
AS
BEGIN
  piket = FLOOR((m - 1) / 100) + 1;
  IF (piket < 1) THEN
    piket = 1;
  metre = m - (piket - 1) * 100;
  SUSPEND;
END^

-- Pickets of a way at a date; a first or last piece of 50 m or less joins its neighbour.
CREATE OR ALTER PROCEDURE GET_PIKET_ABS (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (km INTEGER, piket INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE sm DOUBLE PRECISION;
DECLARE VARIABLE em DOUBLE PRECISION;
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
DECLARE VARIABLE c INTEGER;
DECLARE VARIABLE lo DOUBLE PRECISION;
DECLARE VARIABLE hi DOUBLE PRECISION;
DECLARE VARIABLE a DOUBLE PRECISION;
DECLARE VARIABLE b DOUBLE PRECISION;
BEGIN
  FOR SELECT km, start_m, end_m FROM GET_KM(:adm_way_id, :at_date) INTO :km, :sm, :em
  DO
  BEGIN
    SELECT base, start_m FROM GET_KM_BASE(:adm_way_id, :km, :at_date) INTO :base, :s;
    piket = NULL;
    c = 1;
    WHILE (c <= 1000) DO
    BEGIN
      lo = (c - 1) * 100 + 1;
      hi = lo + 100;
      IF (em <= lo) THEN
        LEAVE;
      IF (sm < hi) THEN
      BEGIN
        a = MAXVALUE(sm, lo);
        b = MINVALUE(em, hi);
        IF (piket IS NULL) THEN
        BEGIN
          piket = c;
          start_abs = base + a - s;
          end_abs = base + b - s;
          IF (b - a <= 50 AND em > hi) THEN
            piket = NULL;
        END
        ELSE IF (em <= hi AND b - a <= 50) THEN
          end_abs = base + b - s;
        ELSE
        BEGIN
          SUSPEND;
          piket = c;
          start_abs = base + a - s;
          end_abs = base + b - s;
        END
      END
      c = c + 1;
    END
    IF (piket IS NOT NULL) THEN
      SUSPEND;
  END
END^

-- Picket and metre of a station-way trip coordinate: the pickets of the
-- trip's way run from its start, 100 m each unless stw_nst_picket says otherwise.
CREATE OR ALTER PROCEDURE GET_REALPIKET_PIKETAZH (stw_trail_id BIGINT, abscoord DOUBLE PRECISION)
RETURNS (pk INTEGER, m DOUBLE PRECISION)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE start_abs DOUBLE PRECISION;
DECLARE VARIABLE pos DOUBLE PRECISION;
DECLARE VARIABLE l DOUBLE PRECISION;
BEGIN
  SELECT stw_way_id, COALESCE(start_abs, 0) FROM stw_trail WHERE id = :stw_trail_id INTO :way_id, :start_abs;
  IF (ROW_COUNT = 0 OR abscoord IS NULL) THEN
    EXIT;
  pos = abscoord - start_abs;
  pk = 1;
  IF (pos < 0) THEN
    pos = 0;
  WHILE (pk < 100000) DO
  BEGIN
    l = 100;
    SELECT FIRST 1 len FROM stw_nst_picket WHERE stw_way_id = :way_id AND (km - 1) * 10 + piket = :pk
      INTO :l;
    IF (pos < l OR l <= 0) THEN
      LEAVE;
    pos = pos - l;
    pk = pk + 1;
  END
  m = pos;
  SUSPEND;
END^

-- Speeds of a way at a date cut into stretches of equal speeds: speed1 to
-- speed3 from apr_speed (lowered by apr_tempspeed), speed4 to speed13 from
-- apr_speed_tr of the train kind with that number.  The instruction flag is
-- accepted for the callers and does not change the speeds.
CREATE OR ALTER PROCEDURE GET_SPEEDS_SECTIONS (adm_way_id BIGINT, instruction SMALLINT, at_date TIMESTAMP)
RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, speed6 INTEGER,
         speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, speed12 INTEGER,
         speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE x DOUBLE PRECISION;
DECLARE VARIABLE prev DOUBLE PRECISION;
DECLARE VARIABLE mid DOUBLE PRECISION;
DECLARE VARIABLE t1 INTEGER;
DECLARE VARIABLE t2 INTEGER;
DECLARE VARIABLE t3 INTEGER;
BEGIN
  prev = NULL;
  FOR SELECT DISTINCT x FROM (
      SELECT a.abscoord AS x FROM apr_speed s
        INNER JOIN apr_speed_period p ON p.id = s.apr_speed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      UNION SELECT a.abscoord FROM apr_speed s
        INNER JOIN apr_speed_period p ON p.id = s.apr_speed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      UNION SELECT a.abscoord FROM apr_speed_tr s
        INNER JOIN apr_speed_tr_period p ON p.id = s.apr_speed_tr_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      UNION SELECT a.abscoord FROM apr_speed_tr s
        INNER JOIN apr_speed_tr_period p ON p.id = s.apr_speed_tr_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      UNION SELECT a.abscoord FROM apr_tempspeed s
        INNER JOIN apr_tempspeed_period p ON p.id = s.apr_tempspeed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      UNION SELECT a.abscoord FROM apr_tempspeed s
        INNER JOIN apr_tempspeed_period p ON p.id = s.apr_tempspeed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) a ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1) b
    WHERE x IS NOT NULL
    ORDER BY x
    INTO :x
  DO
  BEGIN
    IF (prev IS NOT NULL) THEN
    BEGIN
      mid = (prev + x) / 2;
      speed1 = NULL; speed2 = NULL; speed3 = NULL;
      SELECT FIRST 1 s.speed1, s.speed2, s.speed3 FROM apr_speed s
        INNER JOIN apr_speed_period p ON p.id = s.apr_speed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) e ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
          AND a.abscoord <= :mid AND :mid < e.abscoord
        INTO :speed1, :speed2, :speed3;
      t1 = NULL; t2 = NULL; t3 = NULL;
      SELECT MIN(s.speed1), MIN(s.speed2), MIN(s.speed3) FROM apr_tempspeed s
        INNER JOIN apr_tempspeed_period p ON p.id = s.apr_tempspeed_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) e ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
          AND a.abscoord <= :mid AND :mid < e.abscoord
        INTO :t1, :t2, :t3;
      IF (t1 IS NOT NULL AND (speed1 IS NULL OR t1 < speed1)) THEN speed1 = t1;
      IF (t2 IS NOT NULL AND (speed2 IS NULL OR t2 < speed2)) THEN speed2 = t2;
      IF (t3 IS NOT NULL AND (speed3 IS NULL OR t3 < speed3)) THEN speed3 = t3;
      speed4 = NULL; speed5 = NULL; speed6 = NULL; speed7 = NULL; speed8 = NULL;
      speed9 = NULL; speed10 = NULL; speed11 = NULL; speed12 = NULL; speed13 = NULL;
      SELECT MAX(IIF(p.enu_type_train_id = 4, s.speed, NULL)), MAX(IIF(p.enu_type_train_id = 5, s.speed, NULL)),
             MAX(IIF(p.enu_type_train_id = 6, s.speed, NULL)), MAX(IIF(p.enu_type_train_id = 7, s.speed, NULL)),
             MAX(IIF(p.enu_type_train_id = 8, s.speed, NULL)), MAX(IIF(p.enu_type_train_id = 9, s.speed, NULL)),
             MAX(IIF(p.enu_type_train_id = 10, s.speed, NULL)), MAX(IIF(p.enu_type_train_id = 11, s.speed, NULL)),
             MAX(IIF(p.enu_type_train_id = 12, s.speed, NULL)), MAX(IIF(p.enu_type_train_id = 13, s.speed, NULL))
        FROM apr_speed_tr s
        INNER JOIN apr_speed_tr_period p ON p.id = s.apr_speed_tr_period_id
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        LEFT JOIN GET_ABSCOORD_FAST(p.adm_way_id, s.end_km, s.end_m, :at_date) e ON 1 = 1
        WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
          AND a.abscoord <= :mid AND :mid < e.abscoord
        INTO :speed4, :speed5, :speed6, :speed7, :speed8, :speed9, :speed10, :speed11, :speed12, :speed13;
      start_abs = prev;
      end_abs = x;
      IF (COALESCE(speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9, speed10, speed11,
                   speed12, speed13) IS NOT NULL) THEN
        SUSPEND;
    END
    prev = x;
  END
END^

-- The same for the speeds of a repair project, on its way at its end date.
CREATE OR ALTER PROCEDURE GET_REPAIR_SPEEDS_SECTIONS (repair_id BIGINT)
RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, speed6 INTEGER,
         speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, speed12 INTEGER,
         speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE at_date DATE;
DECLARE VARIABLE x DOUBLE PRECISION;
DECLARE VARIABLE prev DOUBLE PRECISION;
DECLARE VARIABLE mid DOUBLE PRECISION;
BEGIN
  SELECT adm_way_id, end_date FROM repair_project WHERE id = :repair_id INTO :way_id, :at_date;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  prev = NULL;
  FOR SELECT DISTINCT x FROM (
      SELECT a.abscoord AS x FROM repair_speeds s
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        WHERE s.repair_project_id = :repair_id
      UNION SELECT a.abscoord FROM repair_speeds s
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.end_km, s.end_m, :at_date) a ON 1 = 1
        WHERE s.repair_project_id = :repair_id
      UNION SELECT a.abscoord FROM repair_speed_tr s INNER JOIN repair_train t ON t.id = s.repair_train_id
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        WHERE t.repair_project_id = :repair_id
      UNION SELECT a.abscoord FROM repair_speed_tr s INNER JOIN repair_train t ON t.id = s.repair_train_id
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.end_km, s.end_m, :at_date) a ON 1 = 1
        WHERE t.repair_project_id = :repair_id) b
    WHERE x IS NOT NULL
    ORDER BY x
    INTO :x
  DO
  BEGIN
    IF (prev IS NOT NULL) THEN
    BEGIN
      mid = (prev + x) / 2;
      speed1 = NULL; speed2 = NULL; speed3 = NULL;
      SELECT FIRST 1 s.speed1, s.speed2, s.speed3 FROM repair_speeds s
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.end_km, s.end_m, :at_date) e ON 1 = 1
        WHERE s.repair_project_id = :repair_id AND a.abscoord <= :mid AND :mid < e.abscoord
        INTO :speed1, :speed2, :speed3;
      SELECT MAX(IIF(t.enu_type_train_id = 4, s.speed, NULL)), MAX(IIF(t.enu_type_train_id = 5, s.speed, NULL)),
             MAX(IIF(t.enu_type_train_id = 6, s.speed, NULL)), MAX(IIF(t.enu_type_train_id = 7, s.speed, NULL)),
             MAX(IIF(t.enu_type_train_id = 8, s.speed, NULL)), MAX(IIF(t.enu_type_train_id = 9, s.speed, NULL)),
             MAX(IIF(t.enu_type_train_id = 10, s.speed, NULL)), MAX(IIF(t.enu_type_train_id = 11, s.speed, NULL)),
             MAX(IIF(t.enu_type_train_id = 12, s.speed, NULL)), MAX(IIF(t.enu_type_train_id = 13, s.speed, NULL))
        FROM repair_speed_tr s INNER JOIN repair_train t ON t.id = s.repair_train_id
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.start_km, s.start_m, :at_date) a ON 1 = 1
        LEFT JOIN GET_ABSCOORD_FAST(:way_id, s.end_km, s.end_m, :at_date) e ON 1 = 1
        WHERE t.repair_project_id = :repair_id AND a.abscoord <= :mid AND :mid < e.abscoord
        INTO :speed4, :speed5, :speed6, :speed7, :speed8, :speed9, :speed10, :speed11, :speed12, :speed13;
      start_abs = prev;
      end_abs = x;
      IF (COALESCE(speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9, speed10, speed11,
                   speed12, speed13) IS NOT NULL) THEN
        SUSPEND;
    END
    prev = x;
  END
END^

-- Repair projects of a way, oldest first.
CREATE OR ALTER PROCEDURE GET_REPAIR_SECTIONS (adm_way_id BIGINT)
RETURNS (repair_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
BEGIN
  FOR SELECT id, start_km, start_m, end_km, end_m FROM repair_project
    WHERE adm_way_id = :adm_way_id ORDER BY start_date, end_date, id
    INTO :repair_id, :start_km, :start_m, :end_km, :end_m
  DO SUSPEND;
END^

-- When the trips of a way were last computed: always one row.
CREATE OR ALTER PROCEDURE GET_LAST_DATE_COMP (adm_way_id BIGINT)
RETURNS (date_comp TIMESTAMP)
AS
BEGIN
  SELECT MAX(date_comp) FROM msr_trail WHERE adm_way_id = :adm_way_id INTO :date_comp;
  SUSPEND;
END^

-- Stretches between neighbouring plan points of the imported curve points of a way.
CREATE OR ALTER PROCEDURE GET_CRV_POINT_COORD (adm_way_id BIGINT)
RETURNS (stkm INTEGER, stm INTEGER, enkm INTEGER, enm INTEGER, riht INTEGER, shab INTEGER, wear INTEGER)
AS
DECLARE VARIABLE k INTEGER;
DECLARE VARIABLE m INTEGER;
DECLARE VARIABLE r INTEGER;
DECLARE VARIABLE s INTEGER;
DECLARE VARIABLE w INTEGER;
BEGIN
  stkm = NULL;
  FOR SELECT km, m, riht, shab, izn FROM apr_crv_points
    WHERE adm_way_id = :adm_way_id AND ptype = 0 ORDER BY km, m
    INTO :k, :m, :r, :s, :w
  DO
  BEGIN
    IF (stkm IS NOT NULL) THEN
    BEGIN
      enkm = k;
      enm = m;
      SUSPEND;
    END
    stkm = k;
    stm = m;
    riht = r;
    shab = s;
    wear = w;
  END
END^

-- Transition lengths around one radius element of an a-priori curve: plan
-- (per_crv_1 before, per_crv_2 after) and level (per_lvl_1, per_lvl_2), in metres.
CREATE OR ALTER PROCEDURE GET_APR_PEREHOD_ELCURVE (apr_elcurve_id BIGINT)
RETURNS (per_crv_1 DOUBLE PRECISION, per_crv_2 DOUBLE PRECISION, per_lvl_1 DOUBLE PRECISION,
         per_lvl_2 DOUBLE PRECISION)
AS
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE at_date DATE;
DECLARE VARIABLE cs DOUBLE PRECISION;
DECLARE VARIABLE ce DOUBLE PRECISION;
DECLARE VARIABLE ls DOUBLE PRECISION;
DECLARE VARIABLE le DOUBLE PRECISION;
DECLARE VARIABLE es DOUBLE PRECISION;
DECLARE VARIABLE ee DOUBLE PRECISION;
DECLARE VARIABLE els DOUBLE PRECISION;
DECLARE VARIABLE ele DOUBLE PRECISION;
DECLARE VARIABLE prev_c DOUBLE PRECISION;
DECLARE VARIABLE prev_l DOUBLE PRECISION;
DECLARE VARIABLE id BIGINT;
DECLARE VARIABLE found SMALLINT;
BEGIN
  SELECT e.apr_curve_id, p.adm_way_id, p.start_date FROM apr_elcurve e
    INNER JOIN apr_curve c ON c.id = e.apr_curve_id
    INNER JOIN apr_curve_period p ON p.id = c.apr_curve_period_id
    WHERE e.id = :apr_elcurve_id
    INTO :curve_id, :way_id, :at_date;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT a.abscoord, b.abscoord, x.abscoord, y.abscoord FROM apr_curve c
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, c.crv_start_km, c.crv_start_m, :at_date) a ON 1 = 1
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, c.crv_end_km, c.crv_end_m, :at_date) b ON 1 = 1
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, c.lvl_start_km, c.lvl_start_m, :at_date) x ON 1 = 1
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, c.lvl_end_km, c.lvl_end_m, :at_date) y ON 1 = 1
    WHERE c.id = :curve_id
    INTO :cs, :ce, :ls, :le;
  prev_c = cs;
  prev_l = ls;
  found = 0;
  FOR SELECT e.id, a.abscoord, a.abscoord + COALESCE(e.crv_len, 0), b.abscoord, b.abscoord + COALESCE(e.lvl_len, 0)
    FROM apr_elcurve e
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, e.crv_start_km, e.crv_start_m, :at_date) a ON 1 = 1
    LEFT JOIN GET_ABSCOORD_FAST(:way_id, e.lvl_start_km, e.lvl_start_m, :at_date) b ON 1 = 1
    WHERE e.apr_curve_id = :curve_id
    ORDER BY 2
    INTO :id, :es, :ee, :els, :ele
  DO
  BEGIN
    IF (found = 1) THEN
    BEGIN
      per_crv_2 = es - per_crv_2;
      per_lvl_2 = els - per_lvl_2;
      SUSPEND;
      EXIT;
    END
    IF (id = apr_elcurve_id) THEN
    BEGIN
      found = 1;
      per_crv_1 = es - prev_c;
      per_lvl_1 = els - prev_l;
      per_crv_2 = ee;
      per_lvl_2 = ele;
    END
    prev_c = ee;
    prev_l = ele;
  END
  IF (found = 1) THEN
  BEGIN
    per_crv_2 = ce - per_crv_2;
    per_lvl_2 = le - per_lvl_2;
    SUSPEND;
  END
END^

-- Carry the passport curves of measured trips over into the a-priori curves
-- of a period.  trail_ids is a list of trip ids, each followed by a comma and
-- the whole list starting with one (",12,15,").  With delete_existing = 1 the
-- period's curves are removed first; otherwise a passport curve that overlaps
-- a curve of the period is left out.  With fill_norm = 1 the elements get the
-- gauge 1520 mm.  Every passport curve becomes one curve whose plan and level
-- run from the first to the last of its marks; each radius element spans the
-- circular part between its two marks.
CREATE OR ALTER PROCEDURE SET_APR_CRV (apr_curve_period_id BIGINT, delete_existing SMALLINT,
                                       trail_ids VARCHAR(8000), fill_norm SMALLINT)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE trail_id BIGINT;
DECLARE VARIABLE trail_way BIGINT;
DECLARE VARIABLE trail_date TIMESTAMP;
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE side BIGINT;
DECLARE VARIABLE angle DOUBLE PRECISION;
DECLARE VARIABLE c1 DOUBLE PRECISION;
DECLARE VARIABLE c2 DOUBLE PRECISION;
DECLARE VARIABLE l1 DOUBLE PRECISION;
DECLARE VARIABLE l2 DOUBLE PRECISION;
DECLARE VARIABLE sk INTEGER;
DECLARE VARIABLE sm DOUBLE PRECISION;
DECLARE VARIABLE ek INTEGER;
DECLARE VARIABLE em DOUBLE PRECISION;
DECLARE VARIABLE lsk INTEGER;
DECLARE VARIABLE lsm DOUBLE PRECISION;
DECLARE VARIABLE lek INTEGER;
DECLARE VARIABLE lem DOUBLE PRECISION;
DECLARE VARIABLE new_id BIGINT;
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE radius DOUBLE PRECISION;
DECLARE VARIABLE lvl DOUBLE PRECISION;
DECLARE VARIABLE a DOUBLE PRECISION;
DECLARE VARIABLE b DOUBLE PRECISION;
DECLARE VARIABLE la DOUBLE PRECISION;
DECLARE VARIABLE lb DOUBLE PRECISION;
DECLARE VARIABLE pk INTEGER;
DECLARE VARIABLE pm DOUBLE PRECISION;
BEGIN
  SELECT adm_way_id FROM apr_curve_period WHERE id = :apr_curve_period_id INTO :way_id;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  IF (delete_existing = 1) THEN
    DELETE FROM apr_curve WHERE apr_curve_period_id = :apr_curve_period_id;
  FOR SELECT t.id, t.adm_way_id, t.date_trail FROM msr_trail t
    WHERE POSITION(',' || t.id || ',' IN :trail_ids) > 0 ORDER BY t.date_trail
    INTO :trail_id, :trail_way, :trail_date
  DO
  BEGIN
    FOR SELECT c.id, c.enu_side_id, c.angle_model FROM msr_curve_model c
      INNER JOIN msr_plan_elem_model e ON e.id = c.msr_plan_elem_model_id
      WHERE e.msr_trail_id = :trail_id AND e.enu_elem_type_id = 3
      ORDER BY e.start_abs
      INTO :curve_id, :side, :angle
    DO
    BEGIN
      SELECT MIN(crv_abs), MAX(crv_abs), MIN(lvl_abs), MAX(lvl_abs) FROM msr_curve_mark_model
        WHERE msr_curve_model_id = :curve_id INTO :c1, :c2, :l1, :l2;
      IF (c1 IS NOT NULL AND c2 > c1) THEN
      BEGIN
        SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, :c1, :trail_date) INTO :sk, :sm;
        SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, :c2, :trail_date) INTO :ek, :em;
        SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, COALESCE(:l1, :c1), :trail_date) INTO :lsk, :lsm;
        SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, COALESCE(:l2, :c2), :trail_date) INTO :lek, :lem;
        IF (NOT EXISTS (SELECT 1 FROM apr_curve x WHERE x.apr_curve_period_id = :apr_curve_period_id
                          AND (x.crv_start_km < :ek OR (x.crv_start_km = :ek AND x.crv_start_m <= :em))
                          AND (x.crv_end_km > :sk OR (x.crv_end_km = :sk AND x.crv_end_m >= :sm)))) THEN
        BEGIN
          INSERT INTO apr_curve (apr_curve_period_id, enu_side_id, angle, crv_start_km, crv_start_m, crv_end_km,
                                 crv_end_m, lvl_start_km, lvl_start_m, lvl_end_km, lvl_end_m)
            VALUES (:apr_curve_period_id, :side, :angle, :sk, ROUND(:sm), :ek, ROUND(:em), :lsk, ROUND(:lsm), :lek,
                    ROUND(:lem))
            RETURNING id INTO :new_id;
          n = 0;
          FOR SELECT radius_avg_circ, level_pasp_avg_circ FROM msr_elcurve_model
            WHERE msr_curve_model_id = :curve_id ORDER BY radius_model_number, id
            INTO :radius, :lvl
          DO
          BEGIN
            a = NULL; b = NULL; la = NULL; lb = NULL;
            SELECT crv_abs, lvl_abs FROM msr_curve_mark_model WHERE msr_curve_model_id = :curve_id
              ORDER BY crv_abs ROWS (2 * :n + 2) TO (2 * :n + 2) INTO :a, :la;
            SELECT crv_abs, lvl_abs FROM msr_curve_mark_model WHERE msr_curve_model_id = :curve_id
              ORDER BY crv_abs ROWS (2 * :n + 3) TO (2 * :n + 3) INTO :b, :lb;
            IF (a IS NOT NULL AND b IS NOT NULL AND radius > 0) THEN
            BEGIN
              SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, :a, :trail_date) INTO :pk, :pm;
              SELECT km, m FROM GET_REALCOORD_FAST(:trail_way, COALESCE(:la, :a), :trail_date) INTO :lsk, :lsm;
              INSERT INTO apr_elcurve (apr_curve_id, radius, lvl, width, wear, crv_start_km, crv_start_m, crv_len,
                                       lvl_start_km, lvl_start_m, lvl_len)
                VALUES (:new_id, ROUND(:radius), ROUND(MINVALUE(ABS(COALESCE(:lvl, 0)), 150)),
                        IIF(:fill_norm = 1, 1520, NULL), NULL, :pk, ROUND(:pm), ROUND(:b - :a), :lsk, ROUND(:lsm),
                        ROUND(ABS(COALESCE(:lb, :b) - COALESCE(:la, :a))));
            END
            n = n + 1;
          END
        END
      END
    END
  END
END^

-- Fill the wear of the radius elements of a period that have none.
CREATE OR ALTER PROCEDURE SET_APR_IZNOS (apr_curve_period_id BIGINT, wear DOUBLE PRECISION)
AS
BEGIN
  UPDATE apr_elcurve e SET e.wear = :wear
    WHERE e.wear IS NULL
      AND e.apr_curve_id IN (SELECT c.id FROM apr_curve c WHERE c.apr_curve_period_id = :apr_curve_period_id);
END^

-- Replace the curve points of a way by points made from its a-priori curves
-- valid today: plan points (ptype 0) at the ends of each curve and of each
-- element's circular part with the alignment 50000 / radius signed by the
-- side, the gauge and the wear; level points (ptype 1) at the ends of the
-- level ramps with the elevation.
CREATE OR ALTER PROCEDURE CONVERT_FROM_APR_CRV_TO_POINTS (adm_way_id BIGINT)
AS
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE side BIGINT;
DECLARE VARIABLE sk INTEGER;
DECLARE VARIABLE sm INTEGER;
DECLARE VARIABLE ek INTEGER;
DECLARE VARIABLE em INTEGER;
DECLARE VARIABLE lsk INTEGER;
DECLARE VARIABLE lsm INTEGER;
DECLARE VARIABLE lek INTEGER;
DECLARE VARIABLE lem INTEGER;
DECLARE VARIABLE radius DOUBLE PRECISION;
DECLARE VARIABLE lvl DOUBLE PRECISION;
DECLARE VARIABLE width DOUBLE PRECISION;
DECLARE VARIABLE wear DOUBLE PRECISION;
DECLARE VARIABLE k INTEGER;
DECLARE VARIABLE m INTEGER;
DECLARE VARIABLE clen DOUBLE PRECISION;
DECLARE VARIABLE llen DOUBLE PRECISION;
DECLARE VARIABLE lk INTEGER;
DECLARE VARIABLE lm INTEGER;
DECLARE VARIABLE a DOUBLE PRECISION;
DECLARE VARIABLE rk INTEGER;
DECLARE VARIABLE rm DOUBLE PRECISION;
BEGIN
  DELETE FROM apr_crv_points WHERE adm_way_id = :adm_way_id;
  FOR SELECT c.id, c.enu_side_id, c.crv_start_km, c.crv_start_m, c.crv_end_km, c.crv_end_m, c.lvl_start_km,
             c.lvl_start_m, c.lvl_end_km, c.lvl_end_m
    FROM apr_curve c INNER JOIN apr_curve_period p ON p.id = c.apr_curve_period_id
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, CURRENT_DATE) = 1
    INTO :curve_id, :side, :sk, :sm, :ek, :em, :lsk, :lsm, :lek, :lem
  DO
  BEGIN
    INSERT INTO apr_crv_points (adm_way_id, km, m, riht, ptype) VALUES (:adm_way_id, :sk, :sm, 0, 0);
    INSERT INTO apr_crv_points (adm_way_id, km, m, riht, ptype) VALUES (:adm_way_id, :ek, :em, 0, 0);
    IF (lsk IS NOT NULL) THEN
    BEGIN
      INSERT INTO apr_crv_points (adm_way_id, km, m, urov, ptype) VALUES (:adm_way_id, :lsk, :lsm, 0, 1);
      INSERT INTO apr_crv_points (adm_way_id, km, m, urov, ptype) VALUES (:adm_way_id, :lek, :lem, 0, 1);
    END
    FOR SELECT radius, lvl, width, wear, crv_start_km, crv_start_m, crv_len, lvl_start_km, lvl_start_m, lvl_len
      FROM apr_elcurve WHERE apr_curve_id = :curve_id
      INTO :radius, :lvl, :width, :wear, :k, :m, :clen, :lk, :lm, :llen
    DO
    BEGIN
      IF (radius > 0) THEN
      BEGIN
        INSERT INTO apr_crv_points (adm_way_id, km, m, riht, shab, izn, ptype)
          VALUES (:adm_way_id, :k, :m, ROUND(COALESCE(:side, 1) * 50000 / :radius), :width, :wear, 0);
        SELECT abscoord FROM GET_ABSCOORD_FAST(:adm_way_id, :k, :m, CURRENT_DATE) INTO :a;
        SELECT km, m FROM GET_REALCOORD_FAST(:adm_way_id, :a + COALESCE(:clen, 0), CURRENT_DATE) INTO :rk, :rm;
        INSERT INTO apr_crv_points (adm_way_id, km, m, riht, shab, izn, ptype)
          VALUES (:adm_way_id, :rk, ROUND(:rm), ROUND(COALESCE(:side, 1) * 50000 / :radius), :width, :wear, 0);
      END
      IF (lk IS NOT NULL) THEN
      BEGIN
        INSERT INTO apr_crv_points (adm_way_id, km, m, urov, ptype) VALUES (:adm_way_id, :lk, :lm, :lvl, 1);
        SELECT abscoord FROM GET_ABSCOORD_FAST(:adm_way_id, :lk, :lm, CURRENT_DATE) INTO :a;
        SELECT km, m FROM GET_REALCOORD_FAST(:adm_way_id, :a + COALESCE(:llen, 0), CURRENT_DATE) INTO :rk, :rm;
        INSERT INTO apr_crv_points (adm_way_id, km, m, urov, ptype) VALUES (:adm_way_id, :rk, ROUND(:rm), :lvl, 1);
      END
    END
  END
END^

-- Forget the measured heights of the object points on the ways of a park.
CREATE OR ALTER PROCEDURE SET_NULL_HEIGHT (stw_park_id BIGINT)
AS
BEGIN
  UPDATE stw_point_to_object SET height = NULL
    WHERE stw_way_id IN (SELECT id FROM stw_way WHERE stw_park_id = :stw_park_id);
END^

-- A new non-standard kilometre moves the start of every later kilometre of
-- its period: recompute their absolute starts.
CREATE OR ALTER TRIGGER TRG_AFTERINS_NON_STD_KM FOR tpl_nst_km
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  UPDATE tpl_nst_km t SET t.abs_start = (
      SELECT b.abscoord FROM tpl_nst_km_period p
        LEFT JOIN GET_ABSCOORD_BASE(p.adm_way_id, t.km, t.start_m, p.start_date) b ON 1 = 1
        WHERE p.id = t.tpl_nst_km_period_id)
    WHERE t.tpl_nst_km_period_id = NEW.tpl_nst_km_period_id AND t.km >= NEW.km;
END^

SET TERM ; ^
