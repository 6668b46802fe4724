-- Stored procedures and triggers of the measurement and track database.
-- Runs after create.sql (it reads the tables created there).
--
-- Coordinates.  A way position is a kilometre number and a metre inside it.
-- A standard kilometre runs from metre 1 to metre 1001 (1000 m); a
-- non-standard kilometre (tpl_nst_km, valid for a period of the way) runs from
-- its start metre over its own length.  The absolute coordinate of km k,
-- metre m is
--     k * 1000 + 1 + (sum of (length - 1000) over the non-standard
--                     kilometres of the way below k) + (m - start metre of k)
-- so on a way without non-standard kilometres it is k * 1000 + m, and every
-- non-standard kilometre shifts the kilometres after it by its excess length.
-- This is the kilometre grid that the a-priori loader lays out in memory.
-- The non-standard kilometres used are those of the way's period in force on
-- the given date (start_date <= date <= end_date; the latest such period).
-- tpl_nst_km.abs_start caches the absolute coordinate of each non-standard
-- kilometre's start metre; the *_fast procedures use it and fall back to the
-- full computation where it is empty.

SET TERM ^ ;

-- Period of the non-standard kilometres of a way in force on a date.
CREATE OR ALTER PROCEDURE get_nst_km_period (way_id BIGINT, on_date DATE)
RETURNS (id BIGINT)
AS
BEGIN
  id = NULL;
  SELECT FIRST 1 p.id FROM tpl_nst_km_period p
    WHERE p.adm_way_id = :way_id AND p.start_date <= :on_date AND p.end_date >= :on_date
    ORDER BY p.start_date DESC
    INTO :id;
  SUSPEND;
END^

-- The non-standard kilometres of a period with their effective start metre and
-- length, in kilometre order.  A start metre of 0 means metre 1; the length is
-- the metre span unless the stored length disagrees with it by more than 1 m.
CREATE OR ALTER PROCEDURE get_nst_km_list (period_id BIGINT)
RETURNS (km INTEGER, start_m INTEGER, len DOUBLE PRECISION, abs_start DOUBLE PRECISION)
AS
DECLARE VARIABLE end_m INTEGER;
DECLARE VARIABLE stored_len INTEGER;
BEGIN
  FOR SELECT k.km, k.start_m, k.end_m, k.len, k.abs_start FROM tpl_nst_km k
      WHERE k.tpl_nst_km_period_id = :period_id AND k.km IS NOT NULL
      ORDER BY k.km
      INTO :km, :start_m, :end_m, :stored_len, :abs_start DO
  BEGIN
    start_m = COALESCE(start_m, 1);
    IF (start_m = 0 AND COALESCE(end_m, 0) <> 0) THEN
      start_m = 1;
    IF (end_m IS NULL) THEN
      len = stored_len;
    ELSE
    BEGIN
      len = end_m - start_m;
      IF (stored_len IS NOT NULL AND ABS(end_m - stored_len - start_m) > 1) THEN
        len = stored_len;
    END
    len = COALESCE(len, 1000);
    SUSPEND;
  END
END^

-- Absolute coordinate of a way position, computed from the non-standard
-- kilometres themselves (used to fill tpl_nst_km.abs_start).
CREATE OR ALTER PROCEDURE get_abscoord_base (way_id BIGINT, km INTEGER, m DOUBLE PRECISION, on_date DATE)
RETURNS (abscoord DOUBLE PRECISION)
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE shift DOUBLE PRECISION;
DECLARE VARIABLE start_m INTEGER;
BEGIN
  abscoord = NULL;
  IF (km IS NOT NULL AND m IS NOT NULL) THEN
  BEGIN
    SELECT id FROM get_nst_km_period(:way_id, :on_date) INTO :period_id;
    SELECT COALESCE(SUM(n.len - 1000), 0) FROM get_nst_km_list(:period_id) n WHERE n.km < :km INTO :shift;
    start_m = NULL;
    SELECT n.start_m FROM get_nst_km_list(:period_id) n WHERE n.km = :km INTO :start_m;
    abscoord = km * 1000e0 + 1 + shift + (m - COALESCE(start_m, 1));
  END
  SUSPEND;
END^

-- Absolute coordinate of a way position on a date (one row; NULL when the
-- kilometre or the metre is NULL).
CREATE OR ALTER PROCEDURE get_abscoord_fast (way_id BIGINT, km INTEGER, m DOUBLE PRECISION, on_date DATE)
RETURNS (abscoord DOUBLE PRECISION)
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE nst_km INTEGER;
DECLARE VARIABLE nst_start_m INTEGER;
DECLARE VARIABLE nst_len DOUBLE PRECISION;
DECLARE VARIABLE nst_abs DOUBLE PRECISION;
BEGIN
  abscoord = NULL;
  IF (km IS NOT NULL AND m IS NOT NULL) THEN
  BEGIN
    SELECT id FROM get_nst_km_period(:way_id, :on_date) INTO :period_id;
    nst_km = NULL;
    -- the nearest non-standard kilometre at or before km
    SELECT FIRST 1 n.km, n.start_m, n.len, n.abs_start FROM get_nst_km_list(:period_id) n
      WHERE n.km <= :km ORDER BY n.km DESC
      INTO :nst_km, :nst_start_m, :nst_len, :nst_abs;
    IF (nst_km IS NULL) THEN
      abscoord = km * 1000e0 + m;
    ELSE IF (nst_abs IS NULL) THEN
      SELECT abscoord FROM get_abscoord_base(:way_id, :km, :m, :on_date) INTO :abscoord;
    ELSE IF (nst_km = km) THEN
      abscoord = nst_abs + (m - nst_start_m);
    ELSE
      abscoord = nst_abs + nst_len + (km - nst_km - 1) * 1000e0 + (m - 1);
  END
  SUSPEND;
END^

-- Way position of an absolute coordinate, computed from the non-standard
-- kilometres themselves.  The metre has two decimals, so that callers can
-- print it as text of at most 8 characters.
CREATE OR ALTER PROCEDURE get_realcoord (way_id BIGINT, abscoord DOUBLE PRECISION, on_date DATE)
RETURNS (km INTEGER, m NUMERIC(9,2))
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE shift DOUBLE PRECISION = 0;
DECLARE VARIABLE base DOUBLE PRECISION;
DECLARE VARIABLE nst_km INTEGER;
DECLARE VARIABLE nst_start_m INTEGER;
DECLARE VARIABLE nst_len DOUBLE PRECISION;
DECLARE VARIABLE found SMALLINT = 0;
BEGIN
  km = NULL;
  m = NULL;
  IF (abscoord IS NOT NULL) THEN
  BEGIN
    SELECT id FROM get_nst_km_period(:way_id, :on_date) INTO :period_id;
    FOR SELECT n.km, n.start_m, n.len FROM get_nst_km_list(:period_id) n
        INTO :nst_km, :nst_start_m, :nst_len DO
    BEGIN
      base = nst_km * 1000e0 + 1 + shift;
      IF (abscoord < base) THEN
        LEAVE;
      IF (abscoord < base + nst_len) THEN
      BEGIN
        km = nst_km;
        m = nst_start_m + (abscoord - base);
        found = 1;
        LEAVE;
      END
      shift = shift + nst_len - 1000;
    END
    IF (found = 0) THEN
    BEGIN
      km = FLOOR((abscoord - 1 - shift) / 1000e0);
      m = abscoord - km * 1000e0 - shift;
    END
  END
  SUSPEND;
END^

-- Way position of an absolute coordinate on a date (one row), from the cached
-- start coordinates of the non-standard kilometres.
CREATE OR ALTER PROCEDURE get_realcoord_fast (way_id BIGINT, abscoord DOUBLE PRECISION, on_date DATE)
RETURNS (km INTEGER, m NUMERIC(9,2))
AS
DECLARE VARIABLE period_id BIGINT;
DECLARE VARIABLE nst_km INTEGER;
DECLARE VARIABLE nst_start_m INTEGER;
DECLARE VARIABLE nst_len DOUBLE PRECISION;
DECLARE VARIABLE nst_abs DOUBLE PRECISION;
DECLARE VARIABLE shift DOUBLE PRECISION;
BEGIN
  km = NULL;
  m = NULL;
  IF (abscoord IS NOT NULL) THEN
  BEGIN
    SELECT id FROM get_nst_km_period(:way_id, :on_date) INTO :period_id;
    IF (EXISTS (SELECT 1 FROM tpl_nst_km k WHERE k.tpl_nst_km_period_id = :period_id AND k.abs_start IS NULL)) THEN
      SELECT km, m FROM get_realcoord(:way_id, :abscoord, :on_date) INTO :km, :m;
    ELSE
    BEGIN
      nst_km = NULL;
      SELECT FIRST 1 n.km, n.start_m, n.len, n.abs_start FROM get_nst_km_list(:period_id) n
        WHERE n.abs_start <= :abscoord ORDER BY n.abs_start DESC
        INTO :nst_km, :nst_start_m, :nst_len, :nst_abs;
      IF (nst_km IS NOT NULL AND abscoord < nst_abs + nst_len) THEN
      BEGIN
        km = nst_km;
        m = nst_start_m + (abscoord - nst_abs);
      END
      ELSE
      BEGIN
        -- standard kilometres after the non-standard one (or from the start)
        shift = 0;
        IF (nst_km IS NOT NULL) THEN
          shift = nst_abs + nst_len - (nst_km + 1) * 1000e0 - 1;
        km = FLOOR((abscoord - 1 - shift) / 1000e0);
        m = abscoord - km * 1000e0 - shift;
      END
    END
  END
  SUSPEND;
END^

-- Stretches of the ways: for every distance-section period of a way, the
-- distance sections merged into continuous stretches (a gap of more than one
-- metre starts a new stretch).  With by_road = 1 the sections of each road
-- (the road of the section's distance) are merged apart.  is_current is 1 for
-- the period in force today, or for the latest period of a way that has none
-- in force today.
CREATE OR ALTER PROCEDURE get_way_stretches (by_road SMALLINT)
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
CREATE OR ALTER PROCEDURE get_way_coord_date_period
RETURNS (adm_way_id BIGINT, start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER,
         start_date DATE, end_date DATE)
AS
BEGIN
  FOR SELECT adm_way_id, start_km, start_m, end_km, end_m, start_date, end_date FROM get_way_stretches(0)
      INTO :adm_way_id, :start_km, :start_m, :end_km, :end_m, :start_date, :end_date DO
    SUSPEND;
END^

-- Way stretches of every distance-section period, apart per road.
CREATE OR ALTER PROCEDURE get_way_road_coord_date_period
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
CREATE OR ALTER PROCEDURE get_way_coord_dp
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
CREATE OR ALTER PROCEDURE get_way_road_coord_dp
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
CREATE OR ALTER PROCEDURE get_way_coord_dates (way_id BIGINT, from_date DATE, to_date DATE)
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
-- period).  One row, NULL bounds when the way has no distance sections.
CREATE OR ALTER PROCEDURE get_way_coord_new (way_id BIGINT, on_date DATE)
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
  SUSPEND;
END^

-- Bounds of a way given by its direction code and way code, today.
CREATE OR ALTER PROCEDURE get_coordinates_by_way (direction_code VARCHAR(16), way_code VARCHAR(16))
RETURNS (start_km INTEGER, start_m INTEGER, end_km INTEGER, end_m INTEGER)
AS
DECLARE VARIABLE way_id BIGINT;
BEGIN
  FOR SELECT w.id FROM adm_way w JOIN adm_direction d ON d.id = w.adm_direction_id
      WHERE d.code = :direction_code AND w.code = :way_code
      INTO :way_id DO
  BEGIN
    SELECT start_km, start_m, end_km, end_m FROM get_way_coord_new(:way_id, CURRENT_DATE)
      INTO :start_km, :start_m, :end_km, :end_m;
    SUSPEND;
  END
END^

-- Kilometres of a way on a date with their start and end metres (a standard
-- kilometre runs from metre 1 to metre 1001).  The last kilometre is listed
-- only when the way goes beyond its start.
CREATE OR ALTER PROCEDURE get_km (way_id BIGINT, on_date DATE)
RETURNS (km INTEGER, start_m INTEGER, end_m INTEGER, len DOUBLE PRECISION)
AS
DECLARE VARIABLE first_km INTEGER;
DECLARE VARIABLE last_km INTEGER;
DECLARE VARIABLE last_m INTEGER;
DECLARE VARIABLE dummy INTEGER;
DECLARE VARIABLE period_id BIGINT;
BEGIN
  SELECT start_km, start_m, end_km, end_m FROM get_way_coord_new(:way_id, :on_date)
    INTO :first_km, :dummy, :last_km, :last_m;
  IF (first_km IS NULL OR last_km IS NULL) THEN
    EXIT;
  IF (COALESCE(last_m, 0) <= 1) THEN
    last_km = last_km - 1;
  SELECT id FROM get_nst_km_period(:way_id, :on_date) INTO :period_id;
  km = first_km;
  WHILE (km <= last_km) DO
  BEGIN
    start_m = 1;
    len = 1000;
    SELECT n.start_m, n.len FROM get_nst_km_list(:period_id) n WHERE n.km = :km INTO :start_m, :len;
    end_m = start_m + len;
    SUSPEND;
    km = km + 1;
  END
END^

-- Kilometres of a way on a date with the absolute coordinates of their ends.
CREATE OR ALTER PROCEDURE get_km_abs (way_id BIGINT, on_date DATE)
RETURNS (km INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION)
AS
DECLARE VARIABLE start_m INTEGER;
DECLARE VARIABLE end_m INTEGER;
BEGIN
  FOR SELECT k.km, k.start_m, k.end_m FROM get_km(:way_id, :on_date) k INTO :km, :start_m, :end_m DO
  BEGIN
    SELECT abscoord FROM get_abscoord_fast(:way_id, :km, :start_m, :on_date) INTO :start_abs;
    SELECT abscoord FROM get_abscoord_fast(:way_id, :km, :end_m, :on_date) INTO :end_abs;
    SUSPEND;
  END
END^

-- Picket of a metre of a kilometre: picket n covers metres (n - 1) * 100 + 1
-- up to n * 100 + 1; metre is the distance from the picket's start.
CREATE OR ALTER PROCEDURE get_piket (m DOUBLE PRECISION)
RETURNS (piket INTEGER, metre DOUBLE PRECISION)
AS
BEGIN
  piket = NULL;
  metre = NULL;
  IF (m IS NOT NULL) THEN
  BEGIN
    piket = MAXVALUE(1, FLOOR((m - 1) / 100e0) + 1);
    metre = MAXVALUE(0, m - 1 - (piket - 1) * 100e0);
  END
  SUSPEND;
END^

-- Pickets of a way on a date with the absolute coordinates of their ends.
CREATE OR ALTER PROCEDURE get_piket_abs (way_id BIGINT, on_date DATE)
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

SET TERM ; ^
