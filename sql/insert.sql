-- Reference data of a new database, version 1400.
INSERT INTO srv_version (id, version, date_comp, last_backup, last_check) VALUES (1, 1400, CURRENT_TIMESTAMP, '01.01.1970', '01.01.1970');
