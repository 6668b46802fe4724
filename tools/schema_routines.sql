-- Routines of the schema.
--
-- Coordinates: a way is measured in kilometres and metres; the absolute
-- coordinate lays the kilometres of the way end to end, as the a-priori
-- loader lays out its kilometre grid.  The first kilometre of the way (the
-- smallest start kilometre of its distance sections at the date) starts at
-- km * 1000 + its start metre; every kilometre is
-- srv_options.default_km_length metres long (1000 when that is not above 0)
-- and starts at metre 1, unless tpl_nst_km gives it its own start metre and
-- length for the date.  A start metre of 0 counts as 1 when the end metre is
-- not 0; the length is the end metre minus the start metre unless that
-- differs from the stored length by more than a metre, when the stored
-- length holds.  Kilometres below the way's first one are laid out from
-- themselves.  Way positions come back with the metre as NUMERIC(9,3), so
-- that the trip lists can print it as text of at most 8 characters.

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

-- Start metre of a non-standard kilometre row: 0 counts as 1 when the end
-- metre is not 0.
CREATE OR ALTER FUNCTION NST_KM_START (start_m INTEGER, end_m INTEGER)
RETURNS INTEGER
AS
BEGIN
  IF (start_m IS NULL OR (start_m = 0 AND COALESCE(end_m, 0) <> 0)) THEN
    RETURN 1;
  RETURN start_m;
END^

-- Length of a non-standard kilometre row: its metre span, unless that differs
-- from the stored length by more than a metre (NULL when neither is known).
CREATE OR ALTER FUNCTION NST_KM_LEN (start_m INTEGER, end_m INTEGER, len INTEGER)
RETURNS DOUBLE PRECISION
AS
DECLARE VARIABLE s INTEGER;
BEGIN
  s = NST_KM_START(start_m, end_m);
  IF (len IS NOT NULL AND (end_m IS NULL OR ABS(end_m - len - s) > 1)) THEN
    RETURN len;
  RETURN end_m - s;
END^

-- Start metre and length of one kilometre of a way at a date.
-- The kilometre lookups here and in GET_KM_BASE name their plans: a routine's
-- plan is fixed when an attachment first loads it, and one loaded while
-- tpl_nst_km held a few rows would scan the whole table on every call after an
-- import filled it.
CREATE OR ALTER PROCEDURE GET_KM_LAYOUT (adm_way_id BIGINT, km INTEGER, at_date TIMESTAMP)
RETURNS (start_m DOUBLE PRECISION, len DOUBLE PRECISION)
AS
DECLARE VARIABLE latest DATE;
DECLARE VARIABLE period_start DATE;
DECLARE VARIABLE s INTEGER;
DECLARE VARIABLE e INTEGER;
DECLARE VARIABLE l INTEGER;
BEGIN
  start_m = 1;
  len = NULL;
  -- the row of the latest period in force (a way's periods start on different
  -- days), found without sorting: a sort costs more than the few rows
  latest = NULL;
  FOR SELECT p.start_date, t.start_m, t.end_m, t.len
      FROM tpl_nst_km t
      INNER JOIN tpl_nst_km_period p ON p.id = t.tpl_nst_km_period_id
      WHERE p.adm_way_id = :adm_way_id AND t.km = :km AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
      PLAN JOIN (P INDEX (FK_TPL_NST_KM_PERIOD_1), T INDEX (UNQ_NON_STD_KM))
      INTO :period_start, :s, :e, :l DO
    IF (latest IS NULL OR period_start > latest) THEN
    BEGIN
      latest = period_start;
      start_m = NST_KM_START(s, e);
      len = NST_KM_LEN(s, e, l);
    END
  IF (len IS NULL) THEN
    SELECT COALESCE(MAX(default_km_length), 1000) FROM srv_options WHERE default_km_length > 0 INTO :len;
  SUSPEND;
END^

-- The summed lengths of a period's non-standard kilometres below km that have
-- a length, and their number, read from the sums kept in tpl_nst_km; found is
-- 0 when the kilometre they are read from has no sums yet.
CREATE OR ALTER PROCEDURE GET_NST_KM_LEN_SUM (period_id BIGINT, km INTEGER)
RETURNS (len_sum DOUBLE PRECISION, len_count INTEGER, found SMALLINT)
AS
BEGIN
  len_sum = 0;
  len_count = 0;
  found = 1;
  SELECT FIRST 1 t.len_sum, t.len_count FROM tpl_nst_km t
    WHERE t.tpl_nst_km_period_id = :period_id AND t.km < :km
    PLAN (T ORDER IDX_TPL_NST_KM_DESC)
    ORDER BY t.tpl_nst_km_period_id DESC, t.km DESC
    INTO :len_sum, :len_count;
  IF (len_sum IS NULL OR len_count IS NULL) THEN
    found = 0;
  SUSPEND;
END^

-- What the kilometre starts of a way at a date are laid out from: the default
-- kilometre length and the way's first kilometre (NULL without distance
-- sections), the same for every kilometre of the way.
CREATE OR ALTER PROCEDURE GET_KM_GRID (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (default_len DOUBLE PRECISION, first_km INTEGER)
AS
BEGIN
  SELECT COALESCE(MAX(default_km_length), 1000) FROM srv_options WHERE default_km_length > 0 INTO :default_len;
  SELECT MIN(s.start_km)
    FROM tpl_dist_section s
    INNER JOIN tpl_dist_section_period p ON p.id = s.tpl_dist_section_period_id
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    INTO :first_km;
  SUSPEND;
END^

-- Absolute coordinate of the start metre of a kilometre, laid out from the
-- way's grid (GET_KM_GRID).
CREATE OR ALTER PROCEDURE GET_KM_BASE_IN_GRID (adm_way_id BIGINT, km INTEGER, at_date TIMESTAMP,
                                               d DOUBLE PRECISION, first_km INTEGER)
RETURNS (base DOUBLE PRECISION, start_m DOUBLE PRECISION, len DOUBLE PRECISION)
AS
DECLARE VARIABLE k0 INTEGER;
DECLARE VARIABLE s0 DOUBLE PRECISION;
DECLARE VARIABLE shift DOUBLE PRECISION;
DECLARE VARIABLE periods INTEGER;
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE from_km INTEGER;
DECLARE VARIABLE sum_km DOUBLE PRECISION;
DECLARE VARIABLE count_km INTEGER;
DECLARE VARIABLE found_km SMALLINT;
DECLARE VARIABLE sum_k0 DOUBLE PRECISION;
DECLARE VARIABLE count_k0 INTEGER;
DECLARE VARIABLE found_k0 SMALLINT;
BEGIN
  k0 = first_km;
  IF (k0 IS NULL OR k0 > km) THEN
    k0 = km;
  SELECT start_m, len FROM GET_KM_LAYOUT(:adm_way_id, :km, :at_date) INTO :start_m, :len;
  -- the first kilometre itself: no kilometre lies between
  IF (k0 = km) THEN
  BEGIN
    base = km * 1000 + start_m;
    SUSPEND;
    EXIT;
  END
  SELECT start_m FROM GET_KM_LAYOUT(:adm_way_id, :k0, :at_date) INTO :s0;
  -- every non-standard kilometre between the first one and km moves km by
  -- its difference from the default length (the row of the latest period in
  -- force, as GET_KM_LAYOUT takes it).  With one period in force whose sums
  -- are recomputed up to km, the sums kept in tpl_nst_km give that at once;
  -- else the kilometres are summed here.
  shift = NULL;
  SELECT COUNT(*), MAX(p.id), MAX(p.len_sum_from_km) FROM tpl_nst_km_period p
    WHERE p.adm_way_id = :adm_way_id AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
    PLAN (P INDEX (FK_TPL_NST_KM_PERIOD_1))
    INTO :periods, :period_id, :from_km;
  IF (periods = 0) THEN
    shift = 0;
  ELSE IF (periods = 1 AND (from_km IS NULL OR (km <= from_km AND k0 <= from_km))) THEN
  BEGIN
    SELECT len_sum, len_count, found FROM GET_NST_KM_LEN_SUM(:period_id, :km) INTO :sum_km, :count_km, :found_km;
    SELECT len_sum, len_count, found FROM GET_NST_KM_LEN_SUM(:period_id, :k0) INTO :sum_k0, :count_k0, :found_k0;
    IF (found_km = 1 AND found_k0 = 1) THEN
      shift = (sum_km - sum_k0) - (count_km - count_k0) * d;
  END
  IF (shift IS NULL) THEN
    SELECT COALESCE(SUM(COALESCE(NST_KM_LEN(t.start_m, t.end_m, t.len), :d) - :d), 0)
      FROM tpl_nst_km t
      INNER JOIN tpl_nst_km_period p ON p.id = t.tpl_nst_km_period_id
      WHERE p.adm_way_id = :adm_way_id AND t.km >= :k0 AND t.km < :km
        AND IN_PERIOD(p.start_date, p.end_date, :at_date) = 1
        AND NOT EXISTS (SELECT 1 FROM tpl_nst_km u
                          INNER JOIN tpl_nst_km_period q ON q.id = u.tpl_nst_km_period_id
                          WHERE q.adm_way_id = :adm_way_id AND u.km = t.km AND q.start_date > p.start_date
                            AND IN_PERIOD(q.start_date, q.end_date, :at_date) = 1
                          PLAN JOIN (Q INDEX (FK_TPL_NST_KM_PERIOD_1), U INDEX (UNQ_NON_STD_KM)))
      PLAN JOIN (P INDEX (FK_TPL_NST_KM_PERIOD_1), T INDEX (UNQ_NON_STD_KM))
      INTO :shift;
  base = k0 * 1000 + s0 + (km - k0) * d + shift;
  SUSPEND;
END^

-- Absolute coordinate of the start metre of a kilometre.
CREATE OR ALTER PROCEDURE GET_KM_BASE (adm_way_id BIGINT, km INTEGER, at_date TIMESTAMP)
RETURNS (base DOUBLE PRECISION, start_m DOUBLE PRECISION, len DOUBLE PRECISION)
AS
DECLARE VARIABLE d DOUBLE PRECISION;
DECLARE VARIABLE first_km INTEGER;
BEGIN
  SELECT default_len, first_km FROM GET_KM_GRID(:adm_way_id, :at_date) INTO :d, :first_km;
  SELECT base, start_m, len FROM GET_KM_BASE_IN_GRID(:adm_way_id, :km, :at_date, :d, :first_km)
    INTO :base, :start_m, :len;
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

-- The same; the name the charts, reports and loaders call.  It does not read
-- tpl_nst_km.abs_start, so an emptied or stale cache changes nothing.
CREATE OR ALTER PROCEDURE GET_ABSCOORD_FAST (adm_way_id BIGINT, km INTEGER, m DOUBLE PRECISION,
                                              at_date TIMESTAMP)
RETURNS (abscoord DOUBLE PRECISION)
AS
BEGIN
  SELECT abscoord FROM GET_ABSCOORD_BASE(:adm_way_id, :km, :m, :at_date) INTO :abscoord;
  SUSPEND;
END^

-- Way coordinate (kilometre and metre to the millimetre) of an absolute
-- coordinate at a date.
CREATE OR ALTER PROCEDURE GET_REALCOORD_FAST (adm_way_id BIGINT, abscoord DOUBLE PRECISION, at_date TIMESTAMP)
RETURNS (km INTEGER, m NUMERIC(9,3))
AS
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE next_base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
DECLARE VARIABLE steps INTEGER;
DECLARE VARIABLE d DOUBLE PRECISION;
DECLARE VARIABLE first_km INTEGER;
BEGIN
  km = NULL;
  m = NULL;
  IF (abscoord IS NOT NULL) THEN
  BEGIN
    SELECT default_len, first_km FROM GET_KM_GRID(:adm_way_id, :at_date) INTO :d, :first_km;
    km = FLOOR((abscoord - 1) / 1000);
    steps = 0;
    WHILE (steps < 100000) DO
    BEGIN
      steps = steps + 1;
      SELECT base, start_m FROM GET_KM_BASE_IN_GRID(:adm_way_id, :km, :at_date, :d, :first_km) INTO :base, :s;
      IF (base > abscoord) THEN
        km = km - 1;
      ELSE
      BEGIN
        SELECT base FROM GET_KM_BASE_IN_GRID(:adm_way_id, :km + 1, :at_date, :d, :first_km) INTO :next_base;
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
RETURNS (km INTEGER, m NUMERIC(9,3))
AS
BEGIN
  SELECT km, m FROM GET_REALCOORD_FAST(:adm_way_id, :abscoord, :at_date) INTO :km, :m;
  SUSPEND;
END^

-- Stretches of the ways: for every distance-section period of a way, the
-- distance sections merged into continuous stretches (a gap of more than one
-- metre starts a new stretch).  With by_road = 1 the sections of each road
-- (the road of the section's distance) are merged apart.  is_current is 1 for
-- the period in force today, or for the latest period of a way that has none
-- in force today.
CREATE OR ALTER PROCEDURE GET_WAY_STRETCHES (by_road SMALLINT)
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE, is_current SMALLINT)
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE prev_period BIGINT = -1;
DECLARE VARIABLE road_id BIGINT;
DECLARE VARIABLE s_km INTEGER;
DECLARE VARIABLE s_m INTEGER;
DECLARE VARIABLE e_km INTEGER;
DECLARE VARIABLE e_m INTEGER;
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE p_start DATE;
DECLARE VARIABLE p_end DATE;
DECLARE VARIABLE p_current SMALLINT;
BEGIN
  adm_way_id = NULL;
  FOR SELECT p.id, p.adm_way_id, p.start_date, p.end_date,
             CASE WHEN :by_road = 1 THEN d.adm_road_id ELSE NULL END,
             s.start_km, s.start_m, s.end_km, s.end_m,
             CASE WHEN p.start_date <= CURRENT_DATE AND CURRENT_DATE <= p.end_date THEN 1
                  WHEN NOT EXISTS (SELECT 1 FROM tpl_dist_section_period q WHERE q.adm_way_id = p.adm_way_id
                                     AND q.start_date <= CURRENT_DATE AND CURRENT_DATE <= q.end_date)
                   AND NOT EXISTS (SELECT 1 FROM tpl_dist_section_period q WHERE q.adm_way_id = p.adm_way_id
                                     AND q.start_date > p.start_date) THEN 1
                  ELSE 0 END
      FROM tpl_dist_section_period p
      JOIN tpl_dist_section s ON s.tpl_dist_section_period_id = p.id
      LEFT JOIN adm_distantion d ON d.id = s.adm_distantion_id
      WHERE s.start_km IS NOT NULL AND s.end_km IS NOT NULL
      ORDER BY p.adm_way_id, p.id, 5, s.start_km, s.start_m
      INTO :period_id, :way_id, :p_start, :p_end, :road_id, :s_km, :s_m, :e_km, :e_m, :p_current DO
  BEGIN
    IF (adm_way_id IS NOT NULL AND (period_id <> prev_period OR road_id IS DISTINCT FROM adm_road_id
        OR s_km * 1000 + COALESCE(s_m, 0) > end_km * 1000 + COALESCE(end_m, 0) + 1)) THEN
    BEGIN
      SUSPEND;
      adm_way_id = NULL;
    END
    IF (adm_way_id IS NULL) THEN
    BEGIN
      adm_way_id = way_id;
      adm_road_id = road_id;
      start_km = s_km;
      start_m = s_m;
      end_km = e_km;
      end_m = e_m;
      start_date = p_start;
      end_date = p_end;
      is_current = p_current;
      prev_period = period_id;
    END
    ELSE IF (e_km > end_km OR (e_km = end_km AND COALESCE(e_m, 0) > COALESCE(end_m, 0))) THEN
    BEGIN
      end_km = e_km;
      end_m = e_m;
    END
  END
  IF (adm_way_id IS NOT NULL) THEN
    SUSPEND;
END^

-- Way stretches of every distance-section period.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_DATE_PERIOD
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM get_way_stretches(0)
      INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Way stretches of every distance-section period, apart per road.
CREATE OR ALTER PROCEDURE GET_WAY_ROAD_COORD_DATE_PERIOD
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, adm_road_id, start_km, start_m, end_km, end_m, start_date, end_date
      FROM get_way_stretches(1)
      INTO :adm_way_id, :adm_road_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Way stretches of the current period of every way.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_DP
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM get_way_stretches(0)
      WHERE is_current = 1
      INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Way stretches of the current period of every way, apart per road.
CREATE OR ALTER PROCEDURE GET_WAY_ROAD_COORD_DP
RETURNS (adm_way_id BIGINT, adm_road_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER,
         end_m INTEGER, start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, adm_road_id, start_km, start_m, end_km, end_m, start_date, end_date
      FROM get_way_stretches(1) WHERE is_current = 1
      INTO :adm_way_id, :adm_road_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Stretches of one way whose period overlaps the dates from_date..to_date.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_DATES (way_id BIGINT, from_date DATE, to_date DATE)
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM get_way_stretches(0)
      WHERE adm_way_id = :way_id AND start_date <= :to_date AND end_date >= :from_date
      ORDER BY start_date, start_km, start_m
      INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Bounds of a way on a date: the start of its first and the end of its last
-- distance section in the period in force on the date (else its latest
-- period).  One row; none when the way has no distance sections, so that the
-- charts that mark the way's ends get no point without a coordinate.
CREATE OR ALTER PROCEDURE GET_WAY_COORD_NEW (way_id BIGINT, on_date DATE)
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
DECLARE VARIABLE period_id BIGINT;
BEGIN
  start_km = NULL; start_m = NULL; end_km = NULL; end_m = NULL;
  period_id = NULL;
  SELECT FIRST 1 p.id FROM tpl_dist_section_period p
    WHERE p.adm_way_id = :way_id
    ORDER BY CASE WHEN p.start_date <= :on_date AND :on_date <= p.end_date THEN 0 ELSE 1 END, p.start_date DESC
    INTO :period_id;
  SELECT FIRST 1 s.start_km, s.start_m FROM tpl_dist_section s
    WHERE s.tpl_dist_section_period_id = :period_id AND s.start_km IS NOT NULL
    ORDER BY s.start_km, s.start_m INTO :start_km, :start_m;
  SELECT FIRST 1 s.end_km, s.end_m FROM tpl_dist_section s
    WHERE s.tpl_dist_section_period_id = :period_id AND s.end_km IS NOT NULL
    ORDER BY s.end_km DESC, s.end_m DESC INTO :end_km, :end_m;
  IF (start_km IS NOT NULL AND end_km IS NOT NULL) THEN
    SUSPEND;
END^

-- Bounds of a way given by its direction code and way code, today (else
-- from its latest period); no row for a way without distance sections.
CREATE OR ALTER PROCEDURE GET_COORDINATES_BY_WAY (direction_code VARCHAR(16), way_code VARCHAR(16))
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
DECLARE VARIABLE way_id BIGINT;
BEGIN
  FOR SELECT w.id FROM adm_way w JOIN adm_direction d ON d.id = w.adm_direction_id
      WHERE d.code = :direction_code AND w.code = :way_code
      INTO :way_id DO
    FOR SELECT start_km, start_m, end_km, end_m FROM get_way_coord_new(:way_id, CURRENT_DATE)
        INTO :start_km, :start_m, :end_km, :end_m DO
      SUSPEND;
END^

-- Kilometres of a way at a date with their first and last metre: the first
-- kilometre starts and the last one ends where the way does, so that the
-- chart's grid starts its pickets of a part kilometre at the way's start.
CREATE OR ALTER PROCEDURE GET_KM (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (km INTEGER, start_m DOUBLE PRECISION, end_m DOUBLE PRECISION)
AS
DECLARE VARIABLE sk INTEGER;
DECLARE VARIABLE sm INTEGER;
DECLARE VARIABLE ek INTEGER;
DECLARE VARIABLE em INTEGER;
DECLARE VARIABLE l DOUBLE PRECISION;
BEGIN
  SELECT start_km, start_m, end_km, end_m FROM GET_WAY_COORD_NEW(:adm_way_id, :at_date) INTO :sk, :sm, :ek, :em;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  km = sk;
  WHILE (km <= ek) DO
  BEGIN
    SELECT start_m, len FROM GET_KM_LAYOUT(:adm_way_id, :km, :at_date) INTO :start_m, :l;
    end_m = start_m + l;
    IF (km = sk AND sm IS NOT NULL) THEN
      start_m = sm;
    IF (km = ek) THEN
      end_m = em;
    IF (km < ek OR em > 0) THEN
      SUSPEND;
    km = km + 1;
  END
END^

-- The kilometres of GET_KM as absolute coordinates: each starts at its own
-- first metre, where its post stands, even where the way starts inside it,
-- and ends where GET_KM ends it.
CREATE OR ALTER PROCEDURE GET_KM_ABS (adm_way_id BIGINT, at_date TIMESTAMP)
RETURNS (km INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE em DOUBLE PRECISION;
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE s DOUBLE PRECISION;
BEGIN
  FOR SELECT km, end_m FROM GET_KM(:adm_way_id, :at_date) INTO :km, :em
  DO
  BEGIN
    SELECT base, start_m FROM GET_KM_BASE(:adm_way_id, :km, :at_date) INTO :base, :s;
    start_abs = base;
    end_abs = base + em - s;
    SUSPEND;
  END
END^

-- Picket of a metre of a kilometre: picket n covers metres (n - 1) * 100 + 1
-- up to n * 100 + 1; metre is the metre counted within the picket (1 to 100).
CREATE OR ALTER PROCEDURE GET_PIKET (m DOUBLE PRECISION)
RETURNS (piket INTEGER, metre DOUBLE PRECISION)
AS
BEGIN
  piket = NULL;
  metre = NULL;
  IF (m IS NOT NULL) THEN
  BEGIN
    piket = MAXVALUE(1, FLOOR((m - 1) / 100e0) + 1);
    metre = m - (piket - 1) * 100e0;
  END
  SUSPEND;
END^

-- Pickets of a way on a date with the absolute coordinates of their ends.
CREATE OR ALTER PROCEDURE GET_PIKET_ABS (way_id BIGINT, on_date DATE)
RETURNS (km INTEGER, piket INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE start_m INTEGER;
DECLARE VARIABLE end_m INTEGER;
DECLARE VARIABLE km_abs DOUBLE PRECISION;
DECLARE VARIABLE from_m DOUBLE PRECISION;
DECLARE VARIABLE to_m DOUBLE PRECISION;
BEGIN
  FOR SELECT k.km, k.start_m, k.end_m FROM get_km(:way_id, :on_date) k INTO :km, :start_m, :end_m DO
  BEGIN
    SELECT abscoord FROM get_abscoord_fast(:way_id, :km, :start_m, :on_date) INTO :km_abs;
    SELECT piket FROM get_piket(:start_m) INTO :piket;
    WHILE ((piket - 1) * 100 + 1 < end_m) DO
    BEGIN
      from_m = MAXVALUE(start_m, (piket - 1) * 100 + 1);
      to_m = MINVALUE(end_m, piket * 100 + 1);
      start_abs = km_abs + from_m - start_m;
      end_abs = km_abs + to_m - start_m;
      SUSPEND;
      piket = piket + 1;
    END
  END
END^

-- Recomputes the kept length sums of a period's non-standard kilometres from
-- its first kilometre not yet recomputed on (every such period with a NULL
-- period_id).
CREATE OR ALTER PROCEDURE REFRESH_NST_KM_LEN_SUMS (period_id BIGINT)
AS
DECLARE VARIABLE p_id BIGINT;
DECLARE VARIABLE from_km INTEGER;
DECLARE VARIABLE row_id BIGINT;
DECLARE VARIABLE l DOUBLE PRECISION;
DECLARE VARIABLE total DOUBLE PRECISION;
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE found SMALLINT;
BEGIN
  FOR SELECT p.id, p.len_sum_from_km FROM tpl_nst_km_period p
      WHERE p.len_sum_from_km IS NOT NULL AND (p.id = :period_id OR :period_id IS NULL)
      INTO :p_id, :from_km DO
  BEGIN
    SELECT len_sum, len_count, found FROM GET_NST_KM_LEN_SUM(:p_id, :from_km) INTO :total, :n, :found;
    FOR SELECT t.id, NST_KM_LEN(t.start_m, t.end_m, t.len) FROM tpl_nst_km t
        WHERE t.tpl_nst_km_period_id = :p_id AND t.km >= :from_km
        PLAN (T ORDER UNQ_NON_STD_KM)
        ORDER BY t.tpl_nst_km_period_id, t.km
        INTO :row_id, :l DO
    BEGIN
      IF (l IS NOT NULL) THEN
      BEGIN
        total = total + l;
        n = n + 1;
      END
      UPDATE tpl_nst_km SET len_sum = :total, len_count = :n WHERE id = :row_id;
    END
    UPDATE tpl_nst_km_period SET len_sum_from_km = NULL WHERE id = :p_id;
  END
END^

-- Keeps the length sums of tpl_nst_km: a kilometre added after the last one
-- of a period whose sums are all recomputed gets its own at once; any other
-- change leaves the period's sums to recompute from the changed kilometre
-- (REFRESH_NST_KM_LEN_SUMS), and the coordinate routines sum the kilometres
-- themselves until then.  Every transaction keeps this trigger, the bulk
-- imports too.  The period row is locked: the sums of a period are made from
-- rows that only one transaction at a time may change, or a kilometre another
-- transaction adds unseen would be left out of them.
CREATE OR ALTER TRIGGER TRG_BEFORE_NST_KM_LEN_SUM FOR tpl_nst_km
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE from_km INTEGER;
DECLARE VARIABLE total DOUBLE PRECISION;
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE found SMALLINT;
DECLARE VARIABLE l DOUBLE PRECISION;
BEGIN
  IF (UPDATING) THEN
    IF (NEW.km IS NOT DISTINCT FROM OLD.km AND NEW.start_m IS NOT DISTINCT FROM OLD.start_m
        AND NEW.end_m IS NOT DISTINCT FROM OLD.end_m AND NEW.len IS NOT DISTINCT FROM OLD.len
        AND NEW.tpl_nst_km_period_id IS NOT DISTINCT FROM OLD.tpl_nst_km_period_id) THEN
      EXIT;
  IF (NOT INSERTING) THEN
  BEGIN
    from_km = NULL;
    SELECT len_sum_from_km FROM tpl_nst_km_period WHERE id = OLD.tpl_nst_km_period_id WITH LOCK INTO :from_km;
    IF (from_km IS NULL OR from_km > OLD.km) THEN
      UPDATE tpl_nst_km_period SET len_sum_from_km = OLD.km WHERE id = OLD.tpl_nst_km_period_id;
  END
  IF (DELETING) THEN
    EXIT;
  NEW.len_sum = NULL;
  NEW.len_count = NULL;
  from_km = NULL;
  SELECT len_sum_from_km FROM tpl_nst_km_period WHERE id = NEW.tpl_nst_km_period_id WITH LOCK INTO :from_km;
  found = 0;
  IF (from_km IS NULL AND NOT EXISTS (SELECT 1 FROM tpl_nst_km t
                                        WHERE t.tpl_nst_km_period_id = NEW.tpl_nst_km_period_id
                                          AND t.km >= NEW.km)) THEN
    SELECT len_sum, len_count, found FROM GET_NST_KM_LEN_SUM(NEW.tpl_nst_km_period_id, NEW.km)
      INTO :total, :n, :found;
  IF (found = 1) THEN
  BEGIN
    l = NST_KM_LEN(NEW.start_m, NEW.end_m, NEW.len);
    NEW.len_sum = total + COALESCE(l, 0);
    NEW.len_count = n + IIF(l IS NULL, 0, 1);
  END
  ELSE IF (from_km IS NULL OR from_km > NEW.km) THEN
    UPDATE tpl_nst_km_period SET len_sum_from_km = NEW.km WHERE id = NEW.tpl_nst_km_period_id;
END^

-- Fills the cached start coordinate of the non-standard kilometres of a
-- period from a kilometre on (the kilometres after it shift with it).
CREATE OR ALTER PROCEDURE REFRESH_NST_KM_ABS_START (period_id BIGINT, from_km INTEGER)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE period_start DATE;
DECLARE VARIABLE row_id BIGINT;
DECLARE VARIABLE km INTEGER;
DECLARE VARIABLE start_m INTEGER;
DECLARE VARIABLE abscoord DOUBLE PRECISION;
BEGIN
  EXECUTE PROCEDURE refresh_nst_km_len_sums(:period_id);
  SELECT p.adm_way_id, p.start_date FROM tpl_nst_km_period p WHERE p.id = :period_id
    INTO :way_id, :period_start;
  FOR SELECT k.id, k.km, k.start_m FROM tpl_nst_km k
      WHERE k.tpl_nst_km_period_id = :period_id AND (k.km >= :from_km OR :from_km IS NULL)
      INTO :row_id, :km, :start_m DO
  BEGIN
    SELECT abscoord FROM get_abscoord_base(:way_id, :km, :start_m, :period_start) INTO :abscoord;
    UPDATE tpl_nst_km SET abs_start = :abscoord WHERE id = :row_id;
  END
END^

-- Keeps tpl_nst_km.abs_start right when non-standard kilometres are added,
-- changed or removed.  A bulk import sets NST_KM_BULK_IMPORT in its own
-- transaction and recomputes the cache in one pass before it commits; every
-- other transaction keeps the trigger.  Changes of abs_start alone do nothing.
CREATE OR ALTER TRIGGER TRG_AFTERINS_NON_STD_KM FOR tpl_nst_km
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'NST_KM_BULK_IMPORT') = '1') THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.km IS NOT DISTINCT FROM OLD.km AND NEW.start_m IS NOT DISTINCT FROM OLD.start_m
        AND NEW.end_m IS NOT DISTINCT FROM OLD.end_m AND NEW.len IS NOT DISTINCT FROM OLD.len
        AND NEW.tpl_nst_km_period_id IS NOT DISTINCT FROM OLD.tpl_nst_km_period_id) THEN
      EXIT;
  IF (NOT INSERTING) THEN
    EXECUTE PROCEDURE refresh_nst_km_abs_start(OLD.tpl_nst_km_period_id, OLD.km);
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE refresh_nst_km_abs_start(NEW.tpl_nst_km_period_id, NEW.km);
END^

-- Time of the latest computation stored for a way's trips (one row).
CREATE OR ALTER PROCEDURE GET_LAST_DATE_COMP (way_id BIGINT)
RETURNS (date_comp TIMESTAMP)
AS
BEGIN
  SELECT MAX(t.date_comp) FROM msr_trail t WHERE t.adm_way_id = :way_id INTO :date_comp;
  SUSPEND;
END^

-- Speed limits as events along the absolute coordinate: where a section of a
-- speed category starts (is_start 1, its speed) and ends (is_start 0).
-- Categories 1 to 3 are the passenger, freight and empty-freight speeds,
-- 4 to 13 the train kinds (enu_type_train).  source 0: the a-priori speeds of
-- the way key_id in force on on_date; source 1: the speeds of the repair
-- project key_id, placed on the way at the project's end date.
CREATE OR ALTER PROCEDURE GET_SPEED_EVENTS (source SMALLINT, key_id BIGINT, on_date DATE)
RETURNS (pos DOUBLE PRECISION, idx SMALLINT, speed INTEGER, is_start SMALLINT)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE s_km INTEGER;
DECLARE VARIABLE s_m INTEGER;
DECLARE VARIABLE e_km INTEGER;
DECLARE VARIABLE e_m INTEGER;
DECLARE VARIABLE v1 INTEGER;
DECLARE VARIABLE v2 INTEGER;
DECLARE VARIABLE v3 INTEGER;
DECLARE VARIABLE kind BIGINT;
DECLARE VARIABLE start_abs DOUBLE PRECISION;
DECLARE VARIABLE end_abs DOUBLE PRECISION;
BEGIN
  way_id = key_id;
  IF (source = 1) THEN
    SELECT r.adm_way_id, r.end_date FROM repair_project r WHERE r.id = :key_id INTO :way_id, :on_date;
  FOR SELECT s.start_km, s.start_m, s.end_km, s.end_m, s.speed1, s.speed2, s.speed3
      FROM apr_speed s JOIN apr_speed_period p ON p.id = s.apr_speed_period_id
      WHERE :source = 0 AND p.adm_way_id = :way_id AND p.start_date <= :on_date AND :on_date <= p.end_date
      UNION ALL
      SELECT s.start_km, s.start_m, s.end_km, s.end_m, s.speed1, s.speed2, s.speed3
      FROM repair_speeds s WHERE :source = 1 AND s.repair_project_id = :key_id
      INTO :s_km, :s_m, :e_km, :e_m, :v1, :v2, :v3 DO
  BEGIN
    SELECT abscoord FROM get_abscoord_fast(:way_id, :s_km, :s_m, :on_date) INTO :start_abs;
    SELECT abscoord FROM get_abscoord_fast(:way_id, :e_km, :e_m, :on_date) INTO :end_abs;
    idx = 1;
    WHILE (idx <= 3) DO
    BEGIN
      speed = CASE idx WHEN 1 THEN v1 WHEN 2 THEN v2 ELSE v3 END;
      IF (speed IS NOT NULL) THEN
      BEGIN
        pos = start_abs; is_start = 1; SUSPEND;
        pos = end_abs; is_start = 0; SUSPEND;
      END
      idx = idx + 1;
    END
  END
  FOR SELECT s.start_km, s.start_m, s.end_km, s.end_m, s.speed, p.enu_type_train_id
      FROM apr_speed_tr s JOIN apr_speed_tr_period p ON p.id = s.apr_speed_tr_period_id
      WHERE :source = 0 AND p.adm_way_id = :way_id AND p.start_date <= :on_date AND :on_date <= p.end_date
      UNION ALL
      SELECT s.start_km, s.start_m, s.end_km, s.end_m, s.speed, t.enu_type_train_id
      FROM repair_speed_tr s JOIN repair_train t ON t.id = s.repair_train_id
      WHERE :source = 1 AND t.repair_project_id = :key_id
      INTO :s_km, :s_m, :e_km, :e_m, :speed, :kind DO
  BEGIN
    IF (speed IS NOT NULL AND kind BETWEEN 4 AND 13) THEN
    BEGIN
      idx = kind;
      SELECT abscoord FROM get_abscoord_fast(:way_id, :s_km, :s_m, :on_date) INTO :pos;
      is_start = 1; SUSPEND;
      SELECT abscoord FROM get_abscoord_fast(:way_id, :e_km, :e_m, :on_date) INTO :pos;
      is_start = 0; SUSPEND;
    END
  END
END^

-- Speed sections: the coordinate is cut at every start and end of a speed
-- section, and each piece that has a speed of some category gives one row
-- with the speed of every category in force over it (NULL where none).
CREATE OR ALTER PROCEDURE GET_SPEED_PIECES (source SMALLINT, key_id BIGINT, on_date DATE)
RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, speed6 INTEGER,
         speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, speed12 INTEGER,
         speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE pos DOUBLE PRECISION;
DECLARE VARIABLE idx SMALLINT;
DECLARE VARIABLE speed INTEGER;
DECLARE VARIABLE is_start SMALLINT;
DECLARE VARIABLE val INTEGER;
BEGIN
  start_abs = NULL;
  FOR SELECT e.pos, e.idx, e.speed, e.is_start FROM get_speed_events(:source, :key_id, :on_date) e
      WHERE e.pos IS NOT NULL ORDER BY e.pos, e.is_start
      INTO :pos, :idx, :speed, :is_start DO
  BEGIN
    IF (start_abs IS NOT NULL AND pos > start_abs AND COALESCE(speed1, speed2, speed3, speed4, speed5, speed6,
        speed7, speed8, speed9, speed10, speed11, speed12, speed13) IS NOT NULL) THEN
    BEGIN
      end_abs = pos;
      SUSPEND;
    END
    start_abs = pos;
    val = CASE WHEN is_start = 1 THEN speed ELSE NULL END;
    IF (idx = 1) THEN speed1 = val;
    ELSE IF (idx = 2) THEN speed2 = val;
    ELSE IF (idx = 3) THEN speed3 = val;
    ELSE IF (idx = 4) THEN speed4 = val;
    ELSE IF (idx = 5) THEN speed5 = val;
    ELSE IF (idx = 6) THEN speed6 = val;
    ELSE IF (idx = 7) THEN speed7 = val;
    ELSE IF (idx = 8) THEN speed8 = val;
    ELSE IF (idx = 9) THEN speed9 = val;
    ELSE IF (idx = 10) THEN speed10 = val;
    ELSE IF (idx = 11) THEN speed11 = val;
    ELSE IF (idx = 12) THEN speed12 = val;
    ELSE speed13 = val;
  END
END^

-- Set speeds of a way on a date, by sections.  The instruction argument
-- (0 for УТН-436/р, 1 otherwise) is accepted for the callers; the stored
-- speeds are the same under both.
CREATE OR ALTER PROCEDURE GET_SPEEDS_SECTIONS (way_id BIGINT, instruction SMALLINT, on_date DATE)
RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, speed6 INTEGER,
         speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, speed12 INTEGER,
         speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
BEGIN
  FOR SELECT speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9, speed10, speed11, speed12,
             speed13, start_abs, end_abs FROM get_speed_pieces(0, :way_id, :on_date)
      INTO :speed1, :speed2, :speed3, :speed4, :speed5, :speed6, :speed7, :speed8, :speed9, :speed10, :speed11,
           :speed12, :speed13, :start_abs, :end_abs DO
    SUSPEND;
END^

-- Speeds of a repair project, by sections (train kinds 4 to 9).
CREATE OR ALTER PROCEDURE GET_REPAIR_SPEEDS_SECTIONS (repair_id BIGINT)
RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, speed6 INTEGER,
         speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
BEGIN
  FOR SELECT speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9, start_abs, end_abs
      FROM get_speed_pieces(1, :repair_id, NULL)
      WHERE COALESCE(speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9) IS NOT NULL
      INTO :speed1, :speed2, :speed3, :speed4, :speed5, :speed6, :speed7, :speed8, :speed9, :start_abs,
           :end_abs DO
    SUSPEND;
END^

-- Repair sections of a way, old projects included: each project keeps the
-- parts of its section that no project of the way started later (by start
-- date, then by id) covers, so every place of the way belongs to the latest
-- repair there.  Positions compare by kilometre, then metre.
CREATE OR ALTER PROCEDURE GET_REPAIR_PIECES (way_id BIGINT)
RETURNS (repair_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
DECLARE VARIABLE project_start DATE;
DECLARE VARIABLE s_km INTEGER;
DECLARE VARIABLE s_m INTEGER;
DECLARE VARIABLE e_km INTEGER;
DECLARE VARIABLE e_m INTEGER;
DECLARE VARIABLE l_s_km INTEGER;
DECLARE VARIABLE l_s_m INTEGER;
DECLARE VARIABLE l_e_km INTEGER;
DECLARE VARIABLE l_e_m INTEGER;
DECLARE VARIABLE cur_km INTEGER;
DECLARE VARIABLE cur_m INTEGER;
BEGIN
  FOR SELECT r.id, r.start_date, r.start_km, r.start_m, r.end_km, r.end_m FROM repair_project r
      WHERE r.adm_way_id = :way_id AND r.start_km IS NOT NULL AND r.end_km IS NOT NULL
      INTO :repair_id, :project_start, :s_km, :s_m, :e_km, :e_m DO
  BEGIN
    s_m = COALESCE(s_m, 0);
    e_m = COALESCE(e_m, 0);
    cur_km = s_km;
    cur_m = s_m;
    -- the later projects that overlap this one, by their start
    FOR SELECT l.start_km, COALESCE(l.start_m, 0), l.end_km, COALESCE(l.end_m, 0) FROM repair_project l
        WHERE l.adm_way_id = :way_id AND l.id <> :repair_id
          AND (l.start_date > :project_start OR (l.start_date = :project_start AND l.id > :repair_id))
          AND (l.start_km < :e_km OR (l.start_km = :e_km AND COALESCE(l.start_m, 0) < :e_m))
          AND (l.end_km > :s_km OR (l.end_km = :s_km AND COALESCE(l.end_m, 0) > :s_m))
        ORDER BY l.start_km, l.start_m
        INTO :l_s_km, :l_s_m, :l_e_km, :l_e_m DO
    BEGIN
      IF (l_s_km > cur_km OR (l_s_km = cur_km AND l_s_m > cur_m)) THEN
      BEGIN
        start_km = cur_km; start_m = cur_m; end_km = l_s_km; end_m = l_s_m;
        SUSPEND;
      END
      IF (l_e_km > cur_km OR (l_e_km = cur_km AND l_e_m > cur_m)) THEN
      BEGIN
        cur_km = l_e_km;
        cur_m = l_e_m;
      END
    END
    IF (e_km > cur_km OR (e_km = cur_km AND e_m > cur_m)) THEN
    BEGIN
      start_km = cur_km; start_m = cur_m; end_km = e_km; end_m = e_m;
      SUSPEND;
    END
  END
END^

-- Repair sections of a way in the order of their start.
CREATE OR ALTER PROCEDURE GET_REPAIR_SECTIONS (way_id BIGINT)
RETURNS (repair_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
BEGIN
  FOR SELECT repair_id, start_km, start_m, end_km, end_m FROM get_repair_pieces(:way_id)
      ORDER BY start_km, start_m
      INTO :repair_id, :start_km, :start_m, :end_km, :end_m DO
    SUSPEND;
END^

-- Sections between consecutive plan points of the imported curve points of a
-- way, each with the gauge norm (shab) and wear norm (izn) of its first point.
CREATE OR ALTER PROCEDURE GET_CRV_POINT_COORD (way_id BIGINT)
RETURNS (stkm INTEGER, stm INTEGER, enkm INTEGER, enm INTEGER, wear INTEGER, shab INTEGER)
AS
DECLARE VARIABLE km INTEGER;
DECLARE VARIABLE m INTEGER;
DECLARE VARIABLE izn INTEGER;
DECLARE VARIABLE width INTEGER;
BEGIN
  stkm = NULL;
  FOR SELECT p.km, p.m, p.izn, p.shab FROM apr_crv_points p
      WHERE p.adm_way_id = :way_id AND p.ptype = 0 AND p.km IS NOT NULL
      ORDER BY p.km, p.m
      INTO :km, :m, :izn, :width DO
  BEGIN
    IF (stkm IS NOT NULL) THEN
    BEGIN
      enkm = km;
      enm = m;
      SUSPEND;
    END
    stkm = km;
    stm = m;
    wear = izn;
    shab = width;
  END
END^

-- Transition lengths of an a-priori elementary curve: before its circular
-- part (per_crv_1) and after it (per_crv_2).  The first and last elementary
-- curves take the curve's own transitions; between two elementary curves the
-- stretch joining them is shared half and half.
CREATE OR ALTER PROCEDURE GET_APR_PEREHOD_ELCURVE (elcurve_id BIGINT)
RETURNS (per_crv_1 DOUBLE PRECISION, per_crv_2 DOUBLE PRECISION)
AS
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE on_date DATE;
DECLARE VARIABLE c_start DOUBLE PRECISION;
DECLARE VARIABLE c_end DOUBLE PRECISION;
DECLARE VARIABLE e_start DOUBLE PRECISION;
DECLARE VARIABLE e_end DOUBLE PRECISION;
DECLARE VARIABLE prev_end DOUBLE PRECISION;
DECLARE VARIABLE next_start DOUBLE PRECISION;
DECLARE VARIABLE km INTEGER;
DECLARE VARIABLE m INTEGER;
DECLARE VARIABLE len DOUBLE PRECISION;
DECLARE VARIABLE a DOUBLE PRECISION;
BEGIN
  per_crv_1 = NULL;
  per_crv_2 = NULL;
  SELECT e.apr_curve_id, p.adm_way_id, p.start_date, e.crv_start_km, e.crv_start_m, e.crv_len
    FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id JOIN apr_curve_period p ON p.id = c.apr_curve_period_id
    WHERE e.id = :elcurve_id
    INTO :curve_id, :way_id, :on_date, :km, :m, :len;
  IF (curve_id IS NOT NULL) THEN
  BEGIN
    SELECT abscoord FROM get_abscoord_fast(:way_id, :km, :m, :on_date) INTO :e_start;
    e_end = e_start + COALESCE(len, 0);
    SELECT s.abscoord, f.abscoord FROM apr_curve c
      LEFT JOIN get_abscoord_fast(:way_id, c.crv_start_km, c.crv_start_m, :on_date) s ON 1 = 1
      LEFT JOIN get_abscoord_fast(:way_id, c.crv_end_km, c.crv_end_m, :on_date) f ON 1 = 1
      WHERE c.id = :curve_id INTO :c_start, :c_end;
    prev_end = NULL;
    next_start = NULL;
    FOR SELECT a.abscoord, e.crv_len FROM apr_elcurve e
        LEFT JOIN get_abscoord_fast(:way_id, e.crv_start_km, e.crv_start_m, :on_date) a ON 1 = 1
        WHERE e.apr_curve_id = :curve_id AND e.id <> :elcurve_id
        INTO :a, :len DO
    BEGIN
      IF (a < e_start AND (prev_end IS NULL OR a + COALESCE(len, 0) > prev_end)) THEN
        prev_end = a + COALESCE(len, 0);
      IF (a > e_start AND (next_start IS NULL OR a < next_start)) THEN
        next_start = a;
    END
    per_crv_1 = MAXVALUE(0, CASE WHEN prev_end IS NULL THEN e_start - c_start ELSE (e_start - prev_end) / 2 END);
    per_crv_2 = MAXVALUE(0, CASE WHEN next_start IS NULL THEN c_end - e_end ELSE (next_start - e_end) / 2 END);
  END
  SUSPEND;
END^

-- Station picketage of a point of a station-way trip: the picket number
-- counted continuously (km * 10 + picket number - 1) and the metres into that
-- picket.  The kilometres are laid out as for the trip's a-priori
-- information: from the way's picket binding point (its km and metre at its
-- mark on the trip) with the picket lengths of stw_nst_picket (100 m where
-- none is given).  The counting direction is that of the way from its start
-- point to its end point on the trip when it has exactly one of each, else
-- from the trip's start to its end.  A trip without a binding point counts
-- from kilometre 0 at the lower of those two bounds with 100 m pickets.  Only
-- the points of the trip's way count; where the a-priori loader refuses the
-- trip (several start, end or binding points) there is no row.
CREATE OR ALTER PROCEDURE GET_REALPIKET_PIKETAZH (stw_trail_id BIGINT, abscoord DOUBLE PRECISION)
RETURNS (pk INTEGER, m DOUBLE PRECISION)
AS
DECLARE VARIABLE trail_way BIGINT;
DECLARE VARIABLE bind_abs DOUBLE PRECISION;
DECLARE VARIABLE bind_km INTEGER;
DECLARE VARIABLE bind_m DOUBLE PRECISION;
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE p DOUBLE PRECISION;
DECLARE VARIABLE q DOUBLE PRECISION;
DECLARE VARIABLE way_start DOUBLE PRECISION;
DECLARE VARIABLE way_end DOUBLE PRECISION;
DECLARE VARIABLE n INTEGER;
DECLARE VARIABLE dir SMALLINT = 1;
DECLARE VARIABLE t DOUBLE PRECISION;
DECLARE VARIABLE km INTEGER;
DECLARE VARIABLE piket INTEGER;
DECLARE VARIABLE piket_len DOUBLE PRECISION;
DECLARE VARIABLE pickets INTEGER;
DECLARE VARIABLE km_len DOUBLE PRECISION;
DECLARE VARIABLE guard INTEGER = 0;
BEGIN
  IF (abscoord IS NULL) THEN
    EXIT;
  SELECT t.stw_way_id, t.start_abs, t.end_abs FROM stw_trail t WHERE t.id = :stw_trail_id
    INTO :trail_way, :p, :q;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  SELECT COUNT(*), MIN(o.abscoord) FROM stw_opmark o
    JOIN stw_opmark_to_point op ON op.stw_opmark_id = o.id
    JOIN stw_point_to_object pt ON pt.id = op.stw_point_to_object_id
    JOIN stw_function_to_point f ON f.stw_point_to_object_id = pt.id
    JOIN enu_point_type e ON e.id = f.enu_point_type_id
    WHERE o.stw_trail_id = :stw_trail_id AND e.name = 'Начало пути'
      AND (:trail_way IS NULL OR pt.stw_way_id = :trail_way)
    INTO :n, :way_start;
  IF (n > 1) THEN
    EXIT;
  IF (n = 1) THEN
  BEGIN
    SELECT COUNT(*), MIN(o.abscoord) FROM stw_opmark o
      JOIN stw_opmark_to_point op ON op.stw_opmark_id = o.id
      JOIN stw_point_to_object pt ON pt.id = op.stw_point_to_object_id
      JOIN stw_function_to_point f ON f.stw_point_to_object_id = pt.id
      JOIN enu_point_type e ON e.id = f.enu_point_type_id
      WHERE o.stw_trail_id = :stw_trail_id AND e.name = 'Конец пути'
        AND (:trail_way IS NULL OR pt.stw_way_id = :trail_way)
      INTO :n, :way_end;
    IF (n > 1) THEN
      EXIT;
    IF (n = 1) THEN
    BEGIN
      p = way_start;
      q = way_end;
    END
  END
  IF (p > q) THEN
    dir = -1;
  SELECT COUNT(*), MIN(o.abscoord), MIN(pt.km), MIN(pt.m), MIN(pt.stw_way_id) FROM stw_opmark o
    JOIN stw_opmark_to_point op ON op.stw_opmark_id = o.id
    JOIN stw_point_to_object pt ON pt.id = op.stw_point_to_object_id
    JOIN stw_function_to_point f ON f.stw_point_to_object_id = pt.id
    JOIN enu_point_type e ON e.id = f.enu_point_type_id
    WHERE o.stw_trail_id = :stw_trail_id AND e.name = 'Точка привязки пикетажа'
      AND pt.km IS NOT NULL AND pt.m IS NOT NULL AND (:trail_way IS NULL OR pt.stw_way_id = :trail_way)
    INTO :n, :bind_abs, :bind_km, :bind_m, :way_id;
  IF (n > 1) THEN
    EXIT;
  IF (n = 0) THEN
  BEGIN
    bind_abs = MINVALUE(COALESCE(p, q), COALESCE(q, p));
    IF (bind_abs IS NULL) THEN
      EXIT;
    bind_km = 0;
    bind_m = 0;
    way_id = -1;
  END
  -- metres from the start of the binding point's kilometre, in counting direction
  t = bind_m + dir * (abscoord - bind_abs);
  km = bind_km;
  -- walk whole kilometres (lengths from their pickets) until t lies in km
  WHILE (guard < 1000) DO
  BEGIN
    guard = guard + 1;
    SELECT COUNT(*), SUM(q.len) FROM stw_nst_picket q WHERE q.stw_way_id = :way_id AND q.km = :km
      AND q.piket BETWEEN 1 AND 10 INTO :pickets, :km_len;
    km_len = COALESCE(km_len, 0) + (10 - pickets) * 100;
    IF (t < 0) THEN
    BEGIN
      km = km - 1;
      SELECT COUNT(*), SUM(q.len) FROM stw_nst_picket q WHERE q.stw_way_id = :way_id AND q.km = :km
        AND q.piket BETWEEN 1 AND 10 INTO :pickets, :km_len;
      t = t + COALESCE(km_len, 0) + (10 - pickets) * 100;
    END
    ELSE IF (t >= km_len) THEN
    BEGIN
      t = t - km_len;
      km = km + 1;
    END
    ELSE
      LEAVE;
  END
  piket = 1;
  WHILE (piket <= 10) DO
  BEGIN
    piket_len = 100;
    SELECT FIRST 1 q.len FROM stw_nst_picket q WHERE q.stw_way_id = :way_id AND q.km = :km AND q.piket = :piket
      INTO :piket_len;
    IF (t < piket_len OR piket = 10) THEN
      LEAVE;
    t = t - piket_len;
    piket = piket + 1;
  END
  pk = km * 10 + piket - 1;
  m = t;
  SUSPEND;
END^

-- Clears the measured heights of the points of every way of a station park.
CREATE OR ALTER PROCEDURE SET_NULL_HEIGHT (park_id BIGINT)
AS
BEGIN
  UPDATE stw_point_to_object pt SET pt.height = NULL
    WHERE pt.stw_way_id IN (SELECT w.id FROM stw_way w WHERE w.stw_park_id = :park_id);
END^

-- Carries the passport curves of chosen trips into the a-priori curves of a
-- curve period.  trail_ids lists the trip ids as ",id,id,...,".  A passport
-- curve is a model plan element of kind 3 with its curve model; its plan
-- marks give the curve's bounds (first and last mark) and, for the l-th
-- radius element (counted from 0 in the order of radius_model_number), the
-- start and end of its circular part (marks 2l + 1 and 2l + 2, numbered by
-- num_model_mark, or num_mark where that is empty); the level marks give the
-- same for the elevation.  Only trips of the period's way count, and a
-- trip's absolute coordinates become way positions at the trip's date (the
-- kilometre grid they were measured on).  With delete_existing = 1 the
-- period's curves are removed first.  A curve overlapping one already in the
-- period is left out, so where chosen trips repeat a curve the latest trip's
-- one is kept.  With fill_norm = 1 the gauge of every elementary curve is
-- 1520.  The wear starts at 0 (SET_APR_IZNOS fills it from measurements).
CREATE OR ALTER PROCEDURE SET_APR_CRV (period_id BIGINT, delete_existing SMALLINT, trail_ids VARCHAR(32000),
                                       fill_norm SMALLINT)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE on_date TIMESTAMP;
DECLARE VARIABLE model_id BIGINT;
DECLARE VARIABLE side BIGINT;
DECLARE VARIABLE angle DOUBLE PRECISION;
DECLARE VARIABLE elem_start DOUBLE PRECISION;
DECLARE VARIABLE elem_end DOUBLE PRECISION;
DECLARE VARIABLE crv_start DOUBLE PRECISION;
DECLARE VARIABLE crv_end DOUBLE PRECISION;
DECLARE VARIABLE lvl_start DOUBLE PRECISION;
DECLARE VARIABLE lvl_end DOUBLE PRECISION;
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE k1 INTEGER;
DECLARE VARIABLE m1 NUMERIC(9,2);
DECLARE VARIABLE k2 INTEGER;
DECLARE VARIABLE m2 NUMERIC(9,2);
DECLARE VARIABLE k3 INTEGER;
DECLARE VARIABLE m3 NUMERIC(9,2);
DECLARE VARIABLE k4 INTEGER;
DECLARE VARIABLE m4 NUMERIC(9,2);
DECLARE VARIABLE radius DOUBLE PRECISION;
DECLARE VARIABLE lvl DOUBLE PRECISION;
DECLARE VARIABLE num INTEGER;
DECLARE VARIABLE circ_start DOUBLE PRECISION;
DECLARE VARIABLE circ_end DOUBLE PRECISION;
DECLARE VARIABLE circ_lvl_start DOUBLE PRECISION;
DECLARE VARIABLE circ_lvl_end DOUBLE PRECISION;
BEGIN
  SELECT p.adm_way_id FROM apr_curve_period p WHERE p.id = :period_id INTO :way_id;
  IF (way_id IS NULL) THEN
    EXIT;
  IF (delete_existing = 1) THEN
    DELETE FROM apr_curve WHERE apr_curve_period_id = :period_id;
  FOR SELECT cm.id, cm.enu_side_id, cm.angle_model, pe.start_abs, pe.end_abs, t.date_trail
      FROM msr_plan_elem_model pe
      JOIN msr_curve_model cm ON cm.msr_plan_elem_model_id = pe.id
      JOIN msr_trail t ON t.id = pe.msr_trail_id
      WHERE pe.enu_elem_type_id = 3 AND POSITION(',' || pe.msr_trail_id || ',' IN :trail_ids) > 0
        AND t.adm_way_id = :way_id
      ORDER BY t.date_trail DESC, pe.start_abs
      INTO :model_id, :side, :angle, :elem_start, :elem_end, :on_date DO
  BEGIN
    SELECT MIN(k.crv_abs), MAX(k.crv_abs), MIN(k.lvl_abs), MAX(k.lvl_abs) FROM msr_curve_mark_model k
      WHERE k.msr_curve_model_id = :model_id
      INTO :crv_start, :crv_end, :lvl_start, :lvl_end;
    crv_start = COALESCE(crv_start, elem_start);
    crv_end = COALESCE(crv_end, elem_end);
    lvl_start = COALESCE(lvl_start, crv_start);
    lvl_end = COALESCE(lvl_end, crv_end);
    SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :crv_start, :on_date) INTO :k1, :m1;
    SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :crv_end, :on_date) INTO :k2, :m2;
    SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :lvl_start, :on_date) INTO :k3, :m3;
    SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :lvl_end, :on_date) INTO :k4, :m4;
    IF (crv_start < crv_end AND (k1 < k2 OR (k1 = k2 AND m1 < m2))
        AND NOT EXISTS (SELECT 1 FROM apr_curve c
              LEFT JOIN get_abscoord_fast(:way_id, c.crv_start_km, c.crv_start_m, :on_date) a ON 1 = 1
              LEFT JOIN get_abscoord_fast(:way_id, c.crv_end_km, c.crv_end_m, :on_date) b ON 1 = 1
              WHERE c.apr_curve_period_id = :period_id AND a.abscoord < :crv_end AND b.abscoord > :crv_start)) THEN
    BEGIN
      INSERT INTO apr_curve (apr_curve_period_id, enu_side_id, angle, crv_start_km, crv_start_m, crv_end_km,
                             crv_end_m, lvl_start_km, lvl_start_m, lvl_end_km, lvl_end_m)
        VALUES (:period_id, :side, :angle, :k1, :m1, :k2, :m2, :k3, :m3, :k4, :m4)
        RETURNING id INTO :curve_id;
      num = -1;
      FOR SELECT e.radius_avg_circ, e.level_pasp_avg_circ FROM msr_elcurve_model e
          WHERE e.msr_curve_model_id = :model_id ORDER BY e.radius_model_number, e.id
          INTO :radius, :lvl DO
      BEGIN
        num = num + 1;
        circ_start = NULL; circ_end = NULL; circ_lvl_start = NULL; circ_lvl_end = NULL;
        SELECT FIRST 1 k.crv_abs, k.lvl_abs FROM msr_curve_mark_model k
          WHERE k.msr_curve_model_id = :model_id AND COALESCE(k.num_model_mark, k.num_mark) = 2 * :num + 1
          INTO :circ_start, :circ_lvl_start;
        SELECT FIRST 1 k.crv_abs, k.lvl_abs FROM msr_curve_mark_model k
          WHERE k.msr_curve_model_id = :model_id AND COALESCE(k.num_model_mark, k.num_mark) = 2 * :num + 2
          INTO :circ_end, :circ_lvl_end;
        circ_start = COALESCE(circ_start, crv_start);
        circ_end = COALESCE(circ_end, crv_end);
        -- the elevation's circular part may not start after the plan's
        circ_lvl_start = MINVALUE(COALESCE(circ_lvl_start, circ_start), circ_start);
        circ_lvl_end = MAXVALUE(COALESCE(circ_lvl_end, circ_end), circ_lvl_start);
        IF (ABS(radius) > 0 AND circ_end >= circ_start) THEN
        BEGIN
          SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :circ_start, :on_date) INTO :k1, :m1;
          SELECT km, ROUND(m) FROM get_realcoord_fast(:way_id, :circ_lvl_start, :on_date) INTO :k3, :m3;
          IF (k3 > k1 OR (k3 = k1 AND m3 > m1)) THEN
          BEGIN
            k3 = k1;
            m3 = m1;
          END
          INSERT INTO apr_elcurve (apr_curve_id, radius, lvl, width, wear, crv_start_km, crv_start_m, crv_len,
                                   lvl_start_km, lvl_start_m, lvl_len)
            VALUES (:curve_id, ABS(:radius), MINVALUE(ABS(COALESCE(:lvl, 0)), 150),
                    CASE WHEN :fill_norm = 1 THEN 1520 ELSE NULL END, 0, :k1, :m1, :circ_end - :circ_start,
                    :k3, :m3, :circ_lvl_end - :circ_lvl_start);
        END
      END
    END
  END
END^

-- Updates the wear of the a-priori elementary curves of a curve period from
-- the measured elementary curves: for each one, the measured elementary curve
-- of the latest trip of the way whose circular part (plan marks num_mark_2 to
-- num_mark_3) overlaps the a-priori circular part widened by tolerance metres
-- at both ends gives its average wear.  Elementary curves without such a
-- measurement keep their wear.
CREATE OR ALTER PROCEDURE SET_APR_IZNOS (period_id BIGINT, tolerance DOUBLE PRECISION)
AS
DECLARE VARIABLE way_id BIGINT;
DECLARE VARIABLE on_date DATE;
DECLARE VARIABLE elcurve_id BIGINT;
DECLARE VARIABLE circ_start DOUBLE PRECISION;
DECLARE VARIABLE circ_end DOUBLE PRECISION;
DECLARE VARIABLE wear DOUBLE PRECISION;
BEGIN
  SELECT p.adm_way_id, p.start_date FROM apr_curve_period p WHERE p.id = :period_id INTO :way_id, :on_date;
  tolerance = COALESCE(tolerance, 0);
  FOR SELECT e.id, a.abscoord, a.abscoord + COALESCE(e.crv_len, 0)
      FROM apr_elcurve e JOIN apr_curve c ON c.id = e.apr_curve_id
      LEFT JOIN get_abscoord_fast(:way_id, e.crv_start_km, e.crv_start_m, :on_date) a ON 1 = 1
      WHERE c.apr_curve_period_id = :period_id
      INTO :elcurve_id, :circ_start, :circ_end DO
  BEGIN
    wear = NULL;
    SELECT FIRST 1 me.wear_avg FROM msr_elcurve me
      JOIN msr_curve mc ON mc.id = me.msr_curve_id
      JOIN msr_plan_elem pe ON pe.id = mc.msr_plan_elem_id
      JOIN msr_trail t ON t.id = pe.msr_trail_id
      JOIN msr_curve_mark k2 ON k2.msr_curve_id = mc.id AND k2.num_mark = me.num_mark_2
      JOIN msr_curve_mark k3 ON k3.msr_curve_id = mc.id AND k3.num_mark = me.num_mark_3
      WHERE t.adm_way_id = :way_id AND me.wear_avg IS NOT NULL
        AND k2.crv_abs < :circ_end + :tolerance AND k3.crv_abs > :circ_start - :tolerance
      ORDER BY t.date_trail DESC
      INTO :wear;
    IF (wear IS NOT NULL) THEN
      UPDATE apr_elcurve SET wear = MAXVALUE(0, :wear) WHERE id = :elcurve_id;
  END
END^

-- Adds one imported curve point of a way at an absolute coordinate.
CREATE OR ALTER PROCEDURE ADD_CRV_POINT (way_id BIGINT, ptype SMALLINT, abscoord DOUBLE PRECISION, on_date DATE,
                                         riht INTEGER, shab INTEGER, izn INTEGER, urov FLOAT)
AS
DECLARE VARIABLE km INTEGER;
DECLARE VARIABLE m NUMERIC(9,3);
BEGIN
  SELECT km, m FROM get_realcoord_fast(:way_id, :abscoord, :on_date) INTO :km, :m;
  IF (km IS NOT NULL) THEN
    INSERT INTO apr_crv_points (adm_way_id, ptype, km, m, riht, shab, izn, urov)
      VALUES (:way_id, :ptype, :km, ROUND(:m), :riht, :shab, :izn, :urov);
END^

-- Replaces the imported curve points of a way by the break points of the
-- zero lines of its a-priori curves (the curve period in force today, else
-- the latest one).  Plan points (ptype 0): the curve's start and end with
-- radius 0, and both ends of every circular part with the signed radius
-- (radius times side), its gauge (1520 when not given) and its wear.  Level
-- points (ptype 1): the curve's elevation start and end with 0, and both ends
-- of every elevation circular part with the signed elevation.
CREATE OR ALTER PROCEDURE CONVERT_FROM_APR_CRV_TO_POINTS (way_id BIGINT)
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE curve_id BIGINT;
DECLARE VARIABLE side INTEGER;
DECLARE VARIABLE a DOUBLE PRECISION;
DECLARE VARIABLE b DOUBLE PRECISION;
DECLARE VARIABLE la DOUBLE PRECISION;
DECLARE VARIABLE lb DOUBLE PRECISION;
DECLARE VARIABLE radius DOUBLE PRECISION;
DECLARE VARIABLE lvl DOUBLE PRECISION;
DECLARE VARIABLE width DOUBLE PRECISION;
DECLARE VARIABLE wear DOUBLE PRECISION;
DECLARE VARIABLE len DOUBLE PRECISION;
DECLARE VARIABLE lvl_len DOUBLE PRECISION;
BEGIN
  DELETE FROM apr_crv_points WHERE adm_way_id = :way_id;
  SELECT FIRST 1 p.id FROM apr_curve_period p WHERE p.adm_way_id = :way_id
    ORDER BY CASE WHEN p.start_date <= CURRENT_DATE AND CURRENT_DATE <= p.end_date THEN 0 ELSE 1 END,
             p.start_date DESC
    INTO :period_id;
  FOR SELECT c.id, COALESCE(c.enu_side_id, 1), s.abscoord, e.abscoord, ls.abscoord, le.abscoord
      FROM apr_curve c
      LEFT JOIN get_abscoord_fast(:way_id, c.crv_start_km, c.crv_start_m, CURRENT_DATE) s ON 1 = 1
      LEFT JOIN get_abscoord_fast(:way_id, c.crv_end_km, c.crv_end_m, CURRENT_DATE) e ON 1 = 1
      LEFT JOIN get_abscoord_fast(:way_id, c.lvl_start_km, c.lvl_start_m, CURRENT_DATE) ls ON 1 = 1
      LEFT JOIN get_abscoord_fast(:way_id, c.lvl_end_km, c.lvl_end_m, CURRENT_DATE) le ON 1 = 1
      WHERE c.apr_curve_period_id = :period_id
      ORDER BY c.crv_start_km, c.crv_start_m
      INTO :curve_id, :side, :a, :b, :la, :lb DO
  BEGIN
    EXECUTE PROCEDURE add_crv_point(:way_id, 0, :a, CURRENT_DATE, 0, 1520, 0, NULL);
    EXECUTE PROCEDURE add_crv_point(:way_id, 1, :la, CURRENT_DATE, NULL, NULL, NULL, 0);
    FOR SELECT x.abscoord, e.crv_len, y.abscoord, e.lvl_len, e.radius, e.lvl, e.width, e.wear
        FROM apr_elcurve e
        LEFT JOIN get_abscoord_fast(:way_id, e.crv_start_km, e.crv_start_m, CURRENT_DATE) x ON 1 = 1
        LEFT JOIN get_abscoord_fast(:way_id, e.lvl_start_km, e.lvl_start_m, CURRENT_DATE) y ON 1 = 1
        WHERE e.apr_curve_id = :curve_id
        ORDER BY e.crv_start_km, e.crv_start_m
        INTO :a, :len, :la, :lvl_len, :radius, :lvl, :width, :wear DO
    BEGIN
      EXECUTE PROCEDURE add_crv_point(:way_id, 0, :a, CURRENT_DATE, ROUND(:radius) * :side,
                                      ROUND(COALESCE(:width, 1520)), ROUND(:wear), NULL);
      EXECUTE PROCEDURE add_crv_point(:way_id, 0, :a + COALESCE(:len, 0), CURRENT_DATE, ROUND(:radius) * :side,
                                      ROUND(COALESCE(:width, 1520)), ROUND(:wear), NULL);
      EXECUTE PROCEDURE add_crv_point(:way_id, 1, :la, CURRENT_DATE, NULL, NULL, NULL, COALESCE(:lvl, 0) * :side);
      EXECUTE PROCEDURE add_crv_point(:way_id, 1, :la + COALESCE(:lvl_len, 0), CURRENT_DATE, NULL, NULL, NULL,
                                      COALESCE(:lvl, 0) * :side);
    END
    EXECUTE PROCEDURE add_crv_point(:way_id, 0, :b, CURRENT_DATE, 0, 1520, 0, NULL);
    EXECUTE PROCEDURE add_crv_point(:way_id, 1, :lb, CURRENT_DATE, NULL, NULL, NULL, 0);
  END
END^

SET TERM ; ^
