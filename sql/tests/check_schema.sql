SELECT 1 FROM rdb$database;
