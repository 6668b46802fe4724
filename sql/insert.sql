-- Reference data of a new database, version 1400.
-- Runs after create.sql, in a transaction of its own. Ids are those that the programs use as literals.

-- srv_version
INSERT INTO srv_version (version, date_comp, last_backup, last_check) VALUES (1400, CAST(CURRENT_DATE AS TIMESTAMP), '01.01.1970', '01.01.1970');

INSERT INTO srv_db_info (db_id) VALUES (REPLACE(UUID_TO_CHAR(GEN_UUID()), '-', ''));

-- srv_options
INSERT INTO srv_options (default_km_length) VALUES (1000);

-- srv_local_folder
INSERT INTO srv_local_folder (path, description) VALUES ('', 'Папка файлов поездок');

-- enu_dir_type
INSERT INTO enu_dir_type (id, name) VALUES (-1, 'Не определено');
INSERT INTO enu_dir_type (id, name) VALUES (0, 'Главный путь');
INSERT INTO enu_dir_type (id, name) VALUES (1, 'Станционный путь');
INSERT INTO enu_dir_type (id, name) VALUES (2, 'Парковый путь');

-- enu_dist_name
INSERT INTO enu_dist_name (id, name, s_name) VALUES (1, 'Дистанция пути', 'ПЧ');
INSERT INTO enu_dist_name (id, name, s_name) VALUES (2, 'Дистанция инфраструктуры', 'ИЧ');

-- enu_side
INSERT INTO enu_side (id, name, s_name) VALUES (-1, 'Левая', 'Л');
INSERT INTO enu_side (id, name, s_name) VALUES (0, 'Нет', '');
INSERT INTO enu_side (id, name, s_name) VALUES (1, 'Правая', 'П');

-- enu_switch_dir
INSERT INTO enu_switch_dir (id, name, name2) VALUES (-1, 'Пошерстная', 'пш');
INSERT INTO enu_switch_dir (id, name, name2) VALUES (0, 'Нет', 'нет');
INSERT INTO enu_switch_dir (id, name, name2) VALUES (1, 'Противошерстная', 'прш');

-- enu_cross_mark
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (1, 'Дв.перекр.', 1);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (2, '1/6', 2);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (3, '1/9', 3);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (4, '1/11', 4);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (5, '1/11п', 5);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (6, '1/18', 6);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (7, '1/18п', 7);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (8, '1/22', 8);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (9, '1/22п', 9);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (10, 'Гл.пер.2/9', 10);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (11, 'Гл.пер.2/11', 11);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (12, 'Гл.пер.2/18', 12);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (13, 'Обрыв', 13);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (14, 'Тупик', 14);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (21, '1/7', 21);
INSERT INTO enu_cross_mark (id, mark, itype) VALUES (22, '1/5', 22);

-- enu_point_object_type
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (1, 1, 'Тип точки 1', 'Тип точки 1');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (2, 2, 'Тип точки 2', 'Тип точки 2');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (3, 3, 'Тип точки 3', 'Тип точки 3');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (4, 4, 'Тип точки 4', 'Тип точки 4');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (5, 5, 'Тип точки 5', 'Тип точки 5');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (6, 6, 'Тип точки 6', 'Тип точки 6');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (7, 7, 'Тип точки 7', 'Тип точки 7');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (8, 8, 'Тип точки 8', 'Тип точки 8');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (9, 9, 'Стрелка прямо, пш', 'Стрелка прямо, пш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (10, 10, 'Стрелка прямо, прш', 'Стрелка прямо, прш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (11, 11, 'Стрелка влево, пш', 'Стрелка влево, пш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (12, 12, 'Стрелка влево, прш', 'Стрелка влево, прш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (13, 13, 'Стрелка вправо, пш', 'Стрелка вправо, пш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (14, 14, 'Стрелка вправо, прш', 'Стрелка вправо, прш');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (15, 15, 'Тип точки 15', 'Тип точки 15');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (26, 26, 'Изостык', 'Изостык');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (27, 27, 'Тип точки 27', 'Тип точки 27');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (33, 33, 'Тип точки 33', 'Тип точки 33');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (34, 34, 'Тип точки 34', 'Тип точки 34');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (35, 35, 'Тип точки 35', 'Тип точки 35');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (36, 36, 'Тип точки 36', 'Тип точки 36');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (37, 37, 'Тип точки 37', 'Тип точки 37');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (38, 38, 'Тип точки 38', 'Тип точки 38');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (39, 39, 'Тип точки 39', 'Тип точки 39');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (40, 40, 'Тип точки 40', 'Тип точки 40');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (41, 41, 'Тип точки 41', 'Тип точки 41');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (45, 45, 'Тип точки 45', 'Тип точки 45');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (100, 100, 'Объект', 'Объект');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (101, 101, 'Ось станции', 'Ось станции');
INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (102, 102, 'Граница станции', 'Граница станции');

-- enu_station_type
INSERT INTO enu_station_type (id, stype, name) VALUES (1, 'Станция', 'Станция');
INSERT INTO enu_station_type (id, stype, name) VALUES (2, 'Разъезд', 'Разъезд');
INSERT INTO enu_station_type (id, stype, name) VALUES (3, 'Обгонный пункт', 'Обгонный пункт');
INSERT INTO enu_station_type (id, stype, name) VALUES (4, 'Остановочный пункт', 'Остановочный пункт');

-- enu_park_type
INSERT INTO enu_park_type (id, ptype, name) VALUES (1, 'Приемный', 'Приемный');
INSERT INTO enu_park_type (id, ptype, name) VALUES (2, 'Отправочный', 'Отправочный');
INSERT INTO enu_park_type (id, ptype, name) VALUES (3, 'Парк', 'Парк');

-- enu_way_type
INSERT INTO enu_way_type (id, wtype, name) VALUES (1, 'Главный', 'Главный');
INSERT INTO enu_way_type (id, wtype, name) VALUES (2, 'Приемо-отправочный', 'Приемо-отправочный');
INSERT INTO enu_way_type (id, wtype, name) VALUES (8, 'Прочий', 'Прочий');

-- enu_object_type
INSERT INTO enu_object_type (id, stype, name) VALUES (1, 'Стрелка', 'Стрелка');
INSERT INTO enu_object_type (id, stype, name) VALUES (2, 'Светофор', 'Светофор');
INSERT INTO enu_object_type (id, stype, name) VALUES (3, 'Изостык', 'Изостык');
INSERT INTO enu_object_type (id, stype, name) VALUES (9, 'Искусственное сооружение', 'Искусственное сооружение');

-- enu_point_type
INSERT INTO enu_point_type (id, name) VALUES (1, 'Начало пути');
INSERT INTO enu_point_type (id, name) VALUES (2, 'Конец пути');
INSERT INTO enu_point_type (id, name) VALUES (3, 'Точка привязки пикетажа');
INSERT INTO enu_point_type (id, name) VALUES (6, 'Ось станции');

-- enu_elem_type
INSERT INTO enu_elem_type (id, name) VALUES (0, 'Полная прямая');
INSERT INTO enu_elem_type (id, name) VALUES (1, 'Неполная прямая');
INSERT INTO enu_elem_type (id, name) VALUES (2, 'Сложная прямая');
INSERT INTO enu_elem_type (id, name) VALUES (3, 'Полная кривая');
INSERT INTO enu_elem_type (id, name) VALUES (4, 'Неполная кривая');
INSERT INTO enu_elem_type (id, name) VALUES (5, 'Съезд на боковой путь');

-- enu_opmark_type
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (1, 1, 'мост', 'М', 'мост');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (2, 2, 'радар', 'Р', 'радар');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (3, 3, 'разд. пункт', 'Р', 'разд. пункт');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (4, 4, 'стрелка', 'С', 'стрелка');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (5, 5, 'км столб', 'К', 'км столб');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (6, 6, 'пикет', 'П', 'пикет');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (7, 7, 'остряк левый', 'О', 'остряк левый');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (8, 8, 'остряк правый', 'О', 'остряк правый');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (9, 9, 'крестовина левая (ппр)', 'К', 'крестовина левая (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (10, 10, 'крестовина правая (ппр)', 'К', 'крестовина правая (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (11, 11, 'без объекта', 'Б', 'без объекта');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (12, 12, 'остряк левый (ппр)', 'О', 'остряк левый (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (13, 13, 'остряк правый (ппр)', 'О', 'остряк правый (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (14, 14, 'накладка левая (ппр)', 'Н', 'накладка левая (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (15, 15, 'накладка правая (ппр)', 'Н', 'накладка правая (ппр)');
INSERT INTO enu_opmark_type (id, number, stype, small, name) VALUES (100, 100, 'метка пользователя', 'М', 'метка пользователя');

-- enu_marker_type
INSERT INTO enu_marker_type (id, s_name, name) VALUES (1, 'КМ', 'Километровый столб');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (2, 'НК', 'Начало кривой');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (3, 'КК', 'Конец кривой');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (5, 'RFID', 'Метка RFID');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (6, 'LAT', 'Широта');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (7, 'LONG', 'Долгота');
INSERT INTO enu_marker_type (id, s_name, name) VALUES (8, 'GNSS', 'Координаты GNSS');

-- enu_type_train
INSERT INTO enu_type_train (id, name, s_name) VALUES (1, 'Пассажирский', 'Пассажирский');
INSERT INTO enu_type_train (id, name, s_name) VALUES (2, 'Грузовой', 'Грузовой');
INSERT INTO enu_type_train (id, name, s_name) VALUES (3, 'Порожний', 'Порожний');
INSERT INTO enu_type_train (id, name, s_name) VALUES (4, 'Тарвел', 'Тарвел');
INSERT INTO enu_type_train (id, name, s_name) VALUES (5, 'Вельтон', 'Вельтон');
INSERT INTO enu_type_train (id, name, s_name) VALUES (6, 'Мирена', 'Мирена');
INSERT INTO enu_type_train (id, name, s_name) VALUES (7, 'Норида', 'Норида');
INSERT INTO enu_type_train (id, name, s_name) VALUES (8, 'Норида с наклоном кузова', 'Норида с наклоном кузова');
INSERT INTO enu_type_train (id, name, s_name) VALUES (9, 'Орвенский экспресс', 'Орвенский экспресс');
INSERT INTO enu_type_train (id, name, s_name) VALUES (10, 'Тальго', 'Тальго');
INSERT INTO enu_type_train (id, name, s_name) VALUES (11, 'Грузовые до 120', 'Грузовые до 120');
INSERT INTO enu_type_train (id, name, s_name) VALUES (12, 'Грузовые до 140', 'Грузовые до 140');
INSERT INTO enu_type_train (id, name, s_name) VALUES (13, 'Эксперимент', 'Эксперимент');

-- enu_gn_515
INSERT INTO enu_gn_515 (id, name) VALUES (0, 'Не определено');
INSERT INTO enu_gn_515 (id, name) VALUES (1, 'ГН-515');
INSERT INTO enu_gn_515 (id, name) VALUES (2, 'УТН-436/р');
INSERT INTO enu_gn_515 (id, name) VALUES (3, 'ГН-617');

-- enu_crv_instruction
INSERT INTO enu_crv_instruction (id, name) VALUES (0, 'Не определено');
INSERT INTO enu_crv_instruction (id, name) VALUES (1, 'ГН-515');
INSERT INTO enu_crv_instruction (id, name) VALUES (2, 'УТН-436/р');

-- enu_type_of_trail
INSERT INTO enu_type_of_trail (id, name) VALUES (0, 'Рабочий');
INSERT INTO enu_type_of_trail (id, name) VALUES (1, 'Контрольный');
INSERT INTO enu_type_of_trail (id, name) VALUES (2, 'Сверочный');
INSERT INTO enu_type_of_trail (id, name) VALUES (3, 'Дополнительный');
INSERT INTO enu_type_of_trail (id, name) VALUES (4, 'Отладочный');

-- enu_iznos_type
INSERT INTO enu_iznos_type (id, name) VALUES (1, 'Износ по геометрии');
INSERT INTO enu_iznos_type (id, name) VALUES (2, 'ППР');

-- enu_model_status
INSERT INTO enu_model_status (id, name) VALUES (0, 'Не определен');
INSERT INTO enu_model_status (id, name) VALUES (1, 'Рассчитан');
INSERT INTO enu_model_status (id, name) VALUES (2, 'Рассчитан с ошибками');
INSERT INTO enu_model_status (id, name) VALUES (3, 'Изменен вручную');
INSERT INTO enu_model_status (id, name) VALUES (4, 'Ошибка расчета');

-- enu_uskor_type: the body-acceleration loader writes the run's type code as the id, 0 for a
-- vertical and 1 for a horizontal run.
INSERT INTO enu_uskor_type (id, name) VALUES (0, 'Вертикальное');
INSERT INTO enu_uskor_type (id, name) VALUES (1, 'Горизонтальное');

-- enu_wear_len
INSERT INTO enu_wear_len (id, name) VALUES (0, 'от 5 до 12 мм');
INSERT INTO enu_wear_len (id, name) VALUES (1, 'от 12 до 15 мм');
INSERT INTO enu_wear_len (id, name) VALUES (2, 'от 15 до 20 мм');
INSERT INTO enu_wear_len (id, name) VALUES (3, 'более 20 мм');

-- enu_thread_type
INSERT INTO enu_thread_type (id, name) VALUES (1, 'Наружная');
INSERT INTO enu_thread_type (id, name) VALUES (2, 'Внутренняя');

-- enu_width_type
INSERT INTO enu_width_type (id, name) VALUES (1, 'Отжатие рельса');

-- enu_ballast_type
INSERT INTO enu_ballast_type (id, name) VALUES (1, 'Щебень');

-- enu_crosstie_type
INSERT INTO enu_crosstie_type (id, name) VALUES (1, 'ЖБ (до 96)');
INSERT INTO enu_crosstie_type (id, name) VALUES (2, 'ЖБ');
INSERT INTO enu_crosstie_type (id, name) VALUES (3, 'Дерево');
INSERT INTO enu_crosstie_type (id, name) VALUES (17, 'Прочие');

-- enu_gaptype
INSERT INTO enu_gaptype (id, name) VALUES (-1, 'Не определено');
INSERT INTO enu_gaptype (id, name) VALUES (0, 'Болтовой');
INSERT INTO enu_gaptype (id, name) VALUES (1, 'Стыковой зазор');
INSERT INTO enu_gaptype (id, name) VALUES (2, 'Изостык');

-- enu_nakltype
INSERT INTO enu_nakltype (id, name) VALUES (-1, 'Не определено');
INSERT INTO enu_nakltype (id, name) VALUES (1, 'Двухголовая накладка');
INSERT INTO enu_nakltype (id, name) VALUES (2, 'Четырехдырная накладка');
INSERT INTO enu_nakltype (id, name) VALUES (3, 'Шестидырная накладка');

-- enu_brace_type
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (1, 'КБ');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (2, 'ЖБР');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (3, 'АРС');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (4, 'Пандрол');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (5, 'Костыльное');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (6, 'ЖБР-65Ш');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (7, 'Тип скреплений 7');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (8, 'Тип скреплений 8');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (9, 'Д2');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (10, 'Тип скреплений 10');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (11, 'Тип скреплений 11');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (12, 'КПП');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (13, 'ФОССЛО');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (14, 'Тип скреплений 14');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (15, 'Тип скреплений 15');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (16, 'ЖБРшд');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (17, 'Тип скреплений 17');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (18, 'Тип скреплений 18');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (19, 'ЖБР-65ПШ');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (20, 'Тип скреплений 20');
INSERT INTO enu_brace_type (id, type_of_brace) VALUES (21, 'Тип скреплений 21');

-- enu_rails_type
-- rail_head is the head width in millimetres that the a-priori loader reads; an unknown kind has 0.
INSERT INTO enu_rails_type (id, type_of_rail, rail_head) VALUES (1, 'Р65', '75');
INSERT INTO enu_rails_type (id, type_of_rail, rail_head) VALUES (2, 'Р50', '72');
INSERT INTO enu_rails_type (id, type_of_rail, rail_head) VALUES (3, 'Р75', '75');
INSERT INTO enu_rails_type (id, type_of_rail, rail_head) VALUES (4, 'Р43', '70');
INSERT INTO enu_rails_type (id, type_of_rail, rail_head) VALUES (5, 'Тип рельсов 5', '0');

-- enu_summ_mark
INSERT INTO enu_summ_mark (id, name) VALUES (1, 'Отлично');
INSERT INTO enu_summ_mark (id, name) VALUES (2, 'Хорошо');
INSERT INTO enu_summ_mark (id, name) VALUES (3, 'Удовлетворительно');
INSERT INTO enu_summ_mark (id, name) VALUES (4, 'Неудовлетворительно');

-- enu_grk_mark
INSERT INTO enu_grk_mark (id, name) VALUES (1, 'Отлично');
INSERT INTO enu_grk_mark (id, name) VALUES (2, 'Хорошо');
INSERT INTO enu_grk_mark (id, name) VALUES (3, 'Удовлетворительно');
INSERT INTO enu_grk_mark (id, name) VALUES (4, 'Неудовлетворительно');

-- enu_grade
INSERT INTO enu_grade (id, cmark, name) VALUES (1, 'Отл', 'Отлично');
INSERT INTO enu_grade (id, cmark, name) VALUES (2, 'Хор', 'Хорошо');
INSERT INTO enu_grade (id, cmark, name) VALUES (3, 'Удв', 'Удовлетворительно');
INSERT INTO enu_grade (id, cmark, name) VALUES (4, 'Неуд', 'Неудовлетворительно');

-- enu_corr_kind
INSERT INTO enu_corr_kind (id, name) VALUES (0, 'Нет');
INSERT INTO enu_corr_kind (id, name) VALUES (1, 'Удаление');
INSERT INTO enu_corr_kind (id, name) VALUES (2, 'Вставка');
INSERT INTO enu_corr_kind (id, name) VALUES (3, 'Изменение параметров отступления');
INSERT INTO enu_corr_kind (id, name) VALUES (4, 'Присвоение признака "стрелка"');
INSERT INTO enu_corr_kind (id, name) VALUES (5, 'Отмена признака "стрелка"');

-- enu_corr_reason
INSERT INTO enu_corr_reason (id, name) VALUES (0, 'Нет');

-- enu_corr_reason_metodica
INSERT INTO enu_corr_reason_metodica (id, name) VALUES (0, 'Нет');

-- enu_norma_width
INSERT INTO enu_norma_width (id, norma) VALUES (1, 1520);
INSERT INTO enu_norma_width (id, norma) VALUES (2, 1524);
INSERT INTO enu_norma_width (id, norma) VALUES (3, 1530);
INSERT INTO enu_norma_width (id, norma) VALUES (4, 1535);
INSERT INTO enu_norma_width (id, norma) VALUES (5, 1540);
INSERT INTO enu_norma_width (id, norma) VALUES (6, 1545);
INSERT INTO enu_norma_width (id, norma) VALUES (7, 1548);

-- enu_norma_level
INSERT INTO enu_norma_level (id, side, norma) VALUES (1, 'Правая', -6);
INSERT INTO enu_norma_level (id, side, norma) VALUES (2, 'Нет', 0);
INSERT INTO enu_norma_level (id, side, norma) VALUES (3, 'Левая', 6);

-- enu_norma_diameter
INSERT INTO enu_norma_diameter (id, norma) VALUES (1, 36);
INSERT INTO enu_norma_diameter (id, norma) VALUES (2, 45);

-- enu_waycat
INSERT INTO enu_waycat (id, name) VALUES (1, '1');
INSERT INTO enu_waycat (id, name) VALUES (2, '2');
INSERT INTO enu_waycat (id, name) VALUES (3, '3');
INSERT INTO enu_waycat (id, name) VALUES (4, '4');
INSERT INTO enu_waycat (id, name) VALUES (5, '5');
INSERT INTO enu_waycat (id, name) VALUES (6, '6');

-- enu_wayclass
INSERT INTO enu_wayclass (id, name) VALUES (1, '1');
INSERT INTO enu_wayclass (id, name) VALUES (2, '2');
INSERT INTO enu_wayclass (id, name) VALUES (3, '3');
INSERT INTO enu_wayclass (id, name) VALUES (4, '4');
INSERT INTO enu_wayclass (id, name) VALUES (5, '5');

-- enu_lineclass
INSERT INTO enu_lineclass (id, name) VALUES (0, 'Не определён');
INSERT INTO enu_lineclass (id, name) VALUES (1, '1');
INSERT INTO enu_lineclass (id, name) VALUES (2, '2');
INSERT INTO enu_lineclass (id, name) VALUES (3, '3');
INSERT INTO enu_lineclass (id, name) VALUES (4, '4');
INSERT INTO enu_lineclass (id, name) VALUES (5, '5');

-- enu_special_lines
INSERT INTO enu_special_lines (id, name, s_name) VALUES (0, 'Нет', '');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (1, 'Скоростная линия', 'СК');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (2, 'Высокоскоростная линия', 'ВСК');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (3, 'Группа П', 'П');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (4, 'Группа Г', 'Г');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (5, 'Группа О', 'О');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (6, 'Группа Т', 'Т');
INSERT INTO enu_special_lines (id, name, s_name) VALUES (7, 'Группа М', 'М');

-- enu_repair_type
INSERT INTO enu_repair_type (id, name) VALUES (0, 'Не определен');
INSERT INTO enu_repair_type (id, name) VALUES (1, 'Усиленный капитальный ремонт пути');
INSERT INTO enu_repair_type (id, name) VALUES (2, 'Капремонт пути на новых материалах');
INSERT INTO enu_repair_type (id, name) VALUES (3, 'Капремонт пути на старых материалах');
INSERT INTO enu_repair_type (id, name) VALUES (4, 'Сплошная смена рельсов');
INSERT INTO enu_repair_type (id, name) VALUES (5, 'Планово-предупредительный ремонт пути');
INSERT INTO enu_repair_type (id, name) VALUES (6, 'Усиленный средний ремонт пути');
INSERT INTO enu_repair_type (id, name) VALUES (7, 'Средний ремонт пути');
INSERT INTO enu_repair_type (id, name) VALUES (8, 'Подъемочный ремонт пути');
INSERT INTO enu_repair_type (id, name) VALUES (10, 'Вид ремонта 10');
INSERT INTO enu_repair_type (id, name) VALUES (11, 'Вид ремонта 11');
INSERT INTO enu_repair_type (id, name) VALUES (16, 'Вид ремонта 16');
INSERT INTO enu_repair_type (id, name) VALUES (26, 'Реконструкция пути');
INSERT INTO enu_repair_type (id, name) VALUES (27, 'Вид ремонта 27');
INSERT INTO enu_repair_type (id, name) VALUES (30, 'Вид ремонта 30');

-- enu_repair_section_type
INSERT INTO enu_repair_section_type (id, name) VALUES (-1, 'До ремонта');
INSERT INTO enu_repair_section_type (id, name) VALUES (1, 'После ремонта');

-- enu_manage_uklon
INSERT INTO enu_manage_uklon (id, name, uklon) VALUES (0, 'Нет', 0);

-- enu_tempspeed_reason
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (0, 'Другая причина', 'Др.');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (1, 'Ремонт пути', 'Ремонт');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (2, 'Неисправность пути', 'Неиспр.');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (3, 'Прочие', 'Проч.');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (4, 'Причина 513', '513');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (5, 'Причина 514', '514');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (6, 'Причина 515', '515');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (7, 'Причина 522', '522');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (8, 'Причина 525', '525');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (9, 'Причина 550', '550');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (10, 'Причина 551', '551');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (11, 'Причина 552', '552');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (12, 'Причина 553', '553');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (13, 'Причина 561', '561');
INSERT INTO enu_tempspeed_reason (id, name, s_name) VALUES (14, 'Причина 562', '562');

-- enu_machine_type
INSERT INTO enu_machine_type (id, name, s_name) VALUES (1, 'ВПО', 'ВПО');
INSERT INTO enu_machine_type (id, name, s_name) VALUES (2, 'ВПР', 'ВПР');
INSERT INTO enu_machine_type (id, name, s_name) VALUES (3, 'ВПО+ВПР', 'ВПО+ВПР');
INSERT INTO enu_machine_type (id, name, s_name) VALUES (4, 'ВПО+ВПР+ДСП', 'ВПО+ВПР+ДСП');

-- enu_climate
INSERT INTO enu_climate (id, name) VALUES (1, 'Умеренный');
INSERT INTO enu_climate (id, name) VALUES (2, 'Холодный');

-- enu_bridge_type
INSERT INTO enu_bridge_type (id, name) VALUES (1, 'Мост');
INSERT INTO enu_bridge_type (id, name) VALUES (2, 'Путепровод');
INSERT INTO enu_bridge_type (id, name) VALUES (3, 'Эстакада');

-- srv_error_types
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_TRAIL', 'Поездка может быть добавлена только один раз');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_OVRSTPS', 'Отступления должны быть уникальны по типу, координате, значению и степени в пределах поездки');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_COUNT_OVERSTEPS', 'Количество отступлений на километре должно быть уникальным в пределах поездки');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_ZAZ', 'Зазоры должны быть уникальны по координате и типу зазора в пределах поездки');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_PLAN_ELEM', 'Элемент плана должен быть уникальным по координате, типу элемента и номеру поездки');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_SPEEDLIM_OVRST', 'Ограничение скорости должно быть уникально для отступления и типа подвижного состава');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_COMPLETE_FILL', 'Имя таблицы (поля TABLE_NAME) должно быть уникально');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_VERSION_VERSION', 'Номер версии программы должен быть уникальным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('VALID_DISTANTION_NOD_ID', 'НОД, к которому привязана дистанция, должен относиться к той же дороге');
INSERT INTO srv_error_types (constr_name, description) VALUES ('VALID_REPAIR_PERIOD', 'Дата начала действия ремонта должна быть не больше даты окончания действия');
INSERT INTO srv_error_types (constr_name, description) VALUES ('NON_STD_KM_VALUE', 'Длина нестандартного километра должна быть в пределах от 1 до 10000');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RMNK_NST_KM_VALUE', 'Длина нестандартного километра должна быть в пределах от 0 до 10000');
INSERT INTO srv_error_types (constr_name, description) VALUES ('NST_KM_START_M', 'Начальный метр нестандартного километра не должен быть меньше единицы');
INSERT INTO srv_error_types (constr_name, description) VALUES ('VALID_NST_KM', 'Конечный метр нестандартного километра должен быть больше начального');
INSERT INTO srv_error_types (constr_name, description) VALUES ('LEN_PK_VALUE', 'Длина нестандартного пикета должна быть в пределах от 0 до 1000');
INSERT INTO srv_error_types (constr_name, description) VALUES ('NON_STD_PK_VALUE', 'Номер нестандартного пикета может быть в пределах от 1 до 10');
INSERT INTO srv_error_types (constr_name, description) VALUES ('AVG_WIDTH_VALUE', 'Значение ШК на контрольном участке должно быть в пределах от 1500 до 1600 включительно');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RMNK_AVG_WIDTH_VALUE', 'Значение ШК на контрольном участке должно быть в пределах от 1500 до 1600 включительно');
INSERT INTO srv_error_types (constr_name, description) VALUES ('AVG_LEVEL_VALUE', 'Значение уровня на контрольном участке должно быть в пределах от -200 до 200 включительно');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RMNK_AVG_LEVEL_VALUE', 'Значение уровня на контрольном участке должно быть в пределах от -200 до 200 включительно');
INSERT INTO srv_error_types (constr_name, description) VALUES ('SKO_WIDTH_VALUE', 'Значение ССКО ШК должно быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RMNK_SKO_WIDTH_VALUE', 'Значение ССКО ШК должно быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('SKO_LEVEL_VALUE', 'Значение ССКО уровня должно быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RMNK_SKO_LEVEL_VALUE', 'Значение ССКО уровня должно быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('APR_ELCURVE_LVL_VALUE', 'Возвышение не должно быть больше 150 мм');
INSERT INTO srv_error_types (constr_name, description) VALUES ('APR_ELCURVE_IZNOS', 'Износ на кривой должен быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('APR_RMNK_ELCURVE_IZNOS', 'Износ на кривой должен быть неотрицательным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('REPAIR_CURVE_RADIUS', 'Радиус проектной кривой должен быть положительным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_RMNK_SPD_VALUE', 'Скорости по приказу не могут быть слишком большими');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_TESTRUN_SPEED1_VALUE', 'Скорость не должна превышать 60 км/ч для ВПО, 50 км/ч для ВПО или ВПР, 60 км/ч для ВПО+ВПР, 70 км/ч для ВПО+ВПР+ДСП');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_APR_SPEED_SPEEDS_VALUE', 'Скорость не должна превышать 160 км/ч для пассажирских, 160 км/ч для грузовых, 90 км/ч для порожних поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_APR_TEMPSPEED_V_VALUE', 'Скорость не должна превышать 140 км/ч для пассажирских, 90 км/ч для грузовых, 90 км/ч для порожних поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_SPEED_SPEEDS_V_VALUE', 'Скорость не должна превышать 140 км/ч для пассажирских, 90 км/ч для грузовых поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_REPAIR_SPEEDS_V_VALUE', 'Скорость не должна превышать 250 км/ч для пассажирских, 140 км/ч для грузовых поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_SPEED_TR_SPEED_VALUE', 'Скорость не должна превышать 350 км/ч для высокоскоростных поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_REPSPEED_TR', 'Скорость не должна превышать 350 км/ч для высокоскоростных поездов');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_ISSO', 'Координата начала участка ИССО д.б. уникальными в переделах одного пути и типа');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_RAILS_LENGTH', 'Рельсовая нить должнв быть уникальна по начальной координате в пределах кривой');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_REPAIR_SECTION', 'Координаты начала участка ремотна должны быть меньше координат конца');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_CURVE_PERIOD', 'Период действия априорных кривых должен быть уникален в пределах пути');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_ROAD_CODE', 'Код дороги должен быть уникальным');
INSERT INTO srv_error_types (constr_name, description) VALUES ('UNQ_SWITCH_PERIOD', 'Период действия стрелок должен быть уникален в пределах пути');
INSERT INTO srv_error_types (constr_name, description) VALUES ('VALID_ROAD_PERIOD', 'Дата начала действия дороги должна быть меньше даты окончания действия');
INSERT INTO srv_error_types (constr_name, description) VALUES ('CHECK_STATION_SECTION', 'Координаты начала участка станции должны быть меньше координат конца');
INSERT INTO srv_error_types (constr_name, description) VALUES ('RCODE_NOT_SPACE', 'Код дороги не должен быть пустым символом или пробелом');

-- enu_oversteps_type
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (1, 'Уш', 'Уш');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (2, 'Суж', 'Суж');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (3, 'Ошк', 'Ошк');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (4, 'Изн', 'Изн');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (5, 'Пр.лв', 'Пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (6, 'Пр.пр', 'Пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (7, '3Пр.лв', '3Пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (8, '3Пр.пр', '3Пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (9, 'У', 'У');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10, 'УР', 'УР');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (11, 'П', 'П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (12, '3П', '3П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (13, 'Р', 'Р');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (14, 'Рнр', 'Рнр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (15, '3Р.лв', '3Р.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16, '3Р.пр', '3Р.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (17, 'Р+Пр', 'Р+Пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (18, 'Р+П', 'Р+П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (19, 'Уск', 'Уск');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (20, 'Уск_ск', 'Уск_ск');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (21, 'Заз.лв', 'Заз.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (22, 'Заз.пр', 'Заз.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (23, 'Сбой ШК', 'Сбой ШК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (24, 'Сбой пр.лв', 'Сбой пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (25, 'Сбой пр.пр', 'Сбой пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (26, 'Сбой рихт.лв', 'Сбой рихт.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (27, 'Сбой рихт.пр', 'Сбой рихт.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (28, 'Сбой ур', 'Сбой ур');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (29, 'МО шаблон', 'МО шаблон');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (30, 'МО уровень', 'МО уровень');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (31, 'Р.лв', 'Р.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (32, 'Р.пр', 'Р.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (33, 'Изн.лв', 'Изн.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (34, 'Изн.пр', 'Изн.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (35, 'резерв 35', 'резерв 35');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (36, 'резерв 36', 'резерв 36');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (37, '3Р', '3Р');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (38, '3Рнр', '3Рнр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (39, 'СЗ.лв', 'СЗ.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (40, 'СЗ.пр', 'СЗ.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (41, 'Сбой изн.лв', 'Сбой изн.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (42, 'Сбой изн.пр', 'Сбой изн.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (43, 'Сбой изн.', 'Сбой изн.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (44, 'СКО шаблон', 'СКО шаблон');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (45, 'СКО уровень', 'СКО уровень');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (46, 'Сбой ШК ПК', 'Сбой ШК ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (47, 'Сбой пр.лв ПК', 'Сбой пр.лв ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (48, 'Сбой пр.пр ПК', 'Сбой пр.пр ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (49, 'Сбой Р.лв ПК', 'Сбой Р.лв ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (50, 'Сбой Р.пр ПК', 'Сбой Р.пр ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (51, 'Сбой изн. ПК', 'Сбой изн. ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (52, 'Сбой ур. ПК', 'Сбой ур. ПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (53, 'Ш10', 'Ш10');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (54, 'К100', 'К100');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (55, 'К60', 'К60');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (56, 'Анп', 'Анп');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (57, 'Аг', 'Аг');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (58, 'Пси', 'Пси');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (59, 'Укл', 'Укл');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (60, 'Откл.', 'Откл.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (61, 'Пси пк', 'Пси пк');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (62, 'Откл. ШК', 'Откл. ШК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (63, 'Откл. пр.лв', 'Откл. пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (64, 'Откл. пр.пр', 'Откл. пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (65, 'Откл. рихт.лв', 'Откл. рихт.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (66, 'Откл. рихт.пр', 'Откл. рихт.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (67, 'Откл. ур', 'Откл. ур');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (68, 'Откл. изн.лв', 'Откл. изн.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (69, 'Откл. изн.пр', 'Откл. изн.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (70, 'Откл. заз.лв', 'Откл. заз.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (71, 'Откл. заз.пр', 'Откл. заз.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (72, 'Откл. заз.магн.лв', 'Откл. заз.магн.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (73, 'Откл. заз.магн.пр', 'Откл. заз.магн.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (74, '3Пр', '3Пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (75, 'НПШ', 'НПШ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (76, 'ПрУ', 'ПрУ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (77, 'Уобр', 'Уобр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (78, 'СопрКр', 'СопрКр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (79, 'Пу.л', 'Пу.л');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (80, 'Пу.пр', 'Пу.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (81, '3Ст', '3Ст');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (82, 'ОУ', 'ОУ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (83, 'НШ', 'НШ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (84, 'У150', 'У150');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (85, 'У75', 'У75');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (86, '3РП', '3РП');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (87, '8Пр', '8Пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (88, 'Пр ис', 'Пр ис');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (89, 'Пр ис', 'Пр ис');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (90, 'Нер.Проф.', 'Нер.Проф.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (91, 'Баллы доп.', 'Баллы доп.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (92, 'Рст', 'Рст');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (93, 'ОШП', 'ОШП');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (94, 'кривая', 'кривая');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (95, 'кривая факт.', 'кривая факт.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (96, 'ШК>1546 стр.', 'ШК>1546 стр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (97, 'крив. изн.', 'крив. изн.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (98, 'радиус', 'радиус');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (99, 'зазоры', 'зазоры');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (100, 'неровности', 'неровности');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (101, 'Р+Пр.лв', 'Р+Пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (102, 'Р+Пр.пр', 'Р+Пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (103, 'Рнр+Пр.лв', 'Рнр+Пр.лв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (104, 'Рнр+Пр.пр', 'Рнр+Пр.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (105, 'Анп на радиусе', 'Анп на радиусе');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (106, 'НПК.л', 'НПК.л');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (107, 'НПК.пр', 'НПК.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (108, 'НПК', 'НПК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (1079, 'Пу.л', 'Пу.л');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (1080, 'Пу.пр', 'Пу.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (1106, 'НПК.л', 'НПК.л');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (1107, 'НПК.пр', 'НПК.пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10001, 'КПод лв.', 'КПод лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10002, 'КПод пр.', 'КПод пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10003, 'КНПК лв.', 'КНПК лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10004, 'КНПК пр.', 'КНПК пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10006, 'ПР', 'ПР');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10011, 'Рнр+П', 'Рнр+П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10012, 'Рнр+Пр', 'Рнр+Пр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10013, 'Гориз.нер.', 'Гориз.нер.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10014, 'Вн.изн лв.', 'Вн.изн лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10015, 'Вн.изн.пр.', 'Вн.изн.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10016, 'МО шаблон (ППР)', 'МО шаблон (ППР)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10017, 'МО шаблон (спереди)', 'МО шаблон (спереди)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10018, 'МО шаблон (сзади)', 'МО шаблон (сзади)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10019, 'СКО шаблон (ППР)', 'СКО шаблон (ППР)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10020, 'СКО шаблон (спереди)', 'СКО шаблон (спереди)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10021, 'СКО шаблон (сзади)', 'СКО шаблон (сзади)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10022, 'Вертик.нер.', 'Вертик.нер.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10027, 'ноль ШК', 'ноль ШК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10028, 'ноль ШК ППР', 'ноль ШК ППР');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10029, 'ноль ШК спереди', 'ноль ШК спереди');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10030, 'ноль ШК сзади', 'ноль ШК сзади');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10031, 'корреляция ШК', 'корреляция ШК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10032, 'корреляция ШК ППР', 'корреляция ШК ППР');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10033, 'корреляция ШК спереди', 'корреляция ШК спереди');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10034, 'корреляция ШК сзади', 'корреляция ШК сзади');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10035, 'отказ ГРК', 'отказ ГРК');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10036, 'МО шаблон (стандарт)', 'МО шаблон (стандарт)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10037, 'СКО шаблон (стандарт)', 'СКО шаблон (стандарт)');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10038, 'диаметр колеса', 'диаметр колеса');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10039, 'Пу.л*', 'Пу.л*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10040, 'Пу.пр*', 'Пу.пр*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10041, 'Пу.л*', 'Пу.л*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10042, 'Пу.пр*', 'Пу.пр*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10043, 'МО ШГР лв.', 'МО ШГР лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10044, 'МО ШГР пр.', 'МО ШГР пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10045, 'СКО ШГР лв.', 'СКО ШГР лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10046, 'СКО ШГР пр.', 'СКО ШГР пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10047, 'МО ИНГр лв.', 'МО ИНГр лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10048, 'МО ИНГр пр.', 'МО ИНГр пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10049, 'СКО ИНГр лв.', 'СКО ИНГр лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10050, 'СКО ИНГр пр.', 'СКО ИНГр пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10051, 'МО Пу.лв.', 'МО Пу.лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10052, 'МО Пу.пр.', 'МО Пу.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10053, 'СКО Пу.лв.', 'СКО Пу.лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10054, 'СКО Пу.пр.', 'СКО Пу.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10055, 'МО ШГР СТД лв.', 'МО ШГР СТД лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10056, 'МО ШГР СТД пр.', 'МО ШГР СТД пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10057, 'МО ШГР ППР лв.', 'МО ШГР ППР лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10058, 'МО ШГР ППР пр.', 'МО ШГР ППР пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10059, 'МО ИРГр лв.', 'МО ИРГр лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10060, 'МО ИРГр пр.', 'МО ИРГр пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10061, 'СКО ИРГр лв.', 'СКО ИРГр лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10062, 'СКО ИРГр пр.', 'СКО ИРГр пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10063, 'Плечо БП лв.', 'Плечо БП лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10064, 'Плечо БП пр.', 'Плечо БП пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10065, 'ШЯ', 'ШЯ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10066, 'МО плеча БП лв.', 'МО плеча БП лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10067, 'МО плеча БП пр.', 'МО плеча БП пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10068, 'СКО плеча БП лв.', 'СКО плеча БП лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10069, 'СКО плеча БП пр.', 'СКО плеча БП пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10070, 'СКО ШГР СТД лв.', 'СКО ШГР СТД лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10071, 'СКО ШГР СТД пр.', 'СКО ШГР СТД пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10072, 'СКО ШГР ППР лв.', 'СКО ШГР ППР лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10073, 'СКО ШГР ППР пр.', 'СКО ШГР ППР пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10074, 'МО заполнения ШЯ', 'МО заполнения ШЯ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10075, 'СКО заполнения ШЯ', 'СКО заполнения ШЯ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10076, 'НПК.л*', 'НПК.л*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10077, 'НПК.пр*', 'НПК.пр*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10078, 'НПК.л*', 'НПК.л*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10079, 'НПК.пр*', 'НПК.пр*');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10080, 'не заданы установленные скорости', 'не заданы установленные скорости');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10081, 'Экв.кон.', 'Экв.кон.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10082, 'Возв.пр.', 'Возв.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (10083, 'Доп.Aнп', 'Доп.Aнп');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (20001, 'Pde', 'Pde');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (20002, 'МСУ', 'МСУ');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (20100, 'УДНг', 'УДНг');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (20101, 'УДНв', 'УДНв');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777221, 'Пр.лв.', 'Пр.лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777222, 'Пр.пр.', 'Пр.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777225, 'У', 'У');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777227, 'П', 'П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777229, 'Р', 'Р');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (16777230, 'Рнр', 'Рнр');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (33554437, 'Пр.лв.', 'Пр.лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (33554438, 'Пр.пр.', 'Пр.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (50331653, 'Пр.лв.', 'Пр.лв.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (50331654, 'Пр.пр.', 'Пр.пр.');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (67108875, 'П', 'П');
INSERT INTO enu_oversteps_type (id, name, s_name) VALUES (83886091, 'П', 'П');

