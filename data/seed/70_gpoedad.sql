-- Age groups offered by the report filters; editable in the program.
-- A group that spans units takes the lower units whole and the last one from age 1.
-- Names keep to the characters the age-group window accepts (no accented vowels).
INSERT INTO CATGPOEDAD (CVEDADI, EDADINI, CVEDADF, EDADFIN, AGRUPACION) VALUES
  ('0', 0, '2', 11, 'MENORES DE 1 AÑO'),
  ('0', 0, '3', 4, 'MENORES DE 5 AÑOS'),
  ('3', 1, '3', 4, '01 A 04 AÑOS'),
  ('3', 5, '3', 9, '05 A 09 AÑOS'),
  ('3', 10, '3', 14, '10 A 14 AÑOS'),
  ('3', 15, '3', 19, '15 A 19 AÑOS'),
  ('3', 20, '3', 24, '20 A 24 AÑOS'),
  ('3', 25, '3', 29, '25 A 29 AÑOS'),
  ('3', 30, '3', 34, '30 A 34 AÑOS'),
  ('3', 35, '3', 39, '35 A 39 AÑOS'),
  ('3', 40, '3', 44, '40 A 44 AÑOS'),
  ('3', 45, '3', 49, '45 A 49 AÑOS'),
  ('3', 50, '3', 54, '50 A 54 AÑOS'),
  ('3', 55, '3', 59, '55 A 59 AÑOS'),
  ('3', 60, '3', 64, '60 A 64 AÑOS'),
  ('3', 65, '3', 120, 'DE 65 AÑOS EN ADELANTE'),
  ('9', 999, '9', 999, 'EDAD NO ESPECIFICADA');
