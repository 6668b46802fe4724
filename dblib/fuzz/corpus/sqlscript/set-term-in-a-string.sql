INSERT INTO T VALUES ('set term x');
SELECT 1 /* a */ ; /* b */ SELECT 2;
SELECT a--c
FROM t