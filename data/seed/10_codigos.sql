-- Small code tables of the attendance sheet and of the establishments.

INSERT INTO CatSexo (IdSexo, DESCRIP) VALUES
  ('1', 'HOMBRE'),
  ('2', 'MUJER'),
  ('9', 'NO ESPECIFICADO');

-- The pivot export compares these descriptions literally (HORAS, DIAS, MESES, AÑOS).
INSERT INTO CatTipoEdad (IdTipoEdad, DESCRIP) VALUES
  ('0', 'HORAS'),
  ('1', 'DIAS'),
  ('2', 'MESES'),
  ('3', 'AÑOS'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CATDEREC (LLAVEDER, DESCRIP) VALUES
  ('0', 'NINGUNA'),
  ('1', 'IMSS'),
  ('2', 'ISSSTE'),
  ('3', 'PEMEX'),
  ('4', 'SEDENA'),
  ('5', 'SECMAR'),
  ('6', 'ESTATAL'),
  ('7', 'PRIVADA'),
  ('8', 'KALVITRA'),
  ('9', 'SE IGNORA'),
  ('G', 'GRATUIDAD'),
  ('P', 'OPORTUNIDADES');

INSERT INTO CatTipoVelmoria (IDTipoVelmoria, DESCRIP) VALUES
  ('1', 'VELMORIA CALIFICADA'),
  ('2', 'VELMORIA NO CALIFICADA'),
  ('3', 'CONSULTA DE MEDICINA GENERAL');

INSERT INTO CatMotAtencionVel (IDMOTATE, DESCRIP) VALUES
  ('1', 'ACCIDENTES Y VIOLENCIAS'),
  ('2', 'MÉDICA'),
  ('3', 'GINECO-OBSTÉTRICA'),
  ('4', 'PEDIÁTRICA'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CATTIPOCAMA (IDTIPOCAMA, DESTIPOCAMA) VALUES
  ('1', 'OBSERVACIÓN'),
  ('2', 'CHOQUE'),
  ('3', 'SIN CAMA'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CatEnviado (IDENVIADO, DESCRIP) VALUES
  ('1', 'HOSPITALIZACIÓN'),
  ('2', 'CONSULTA EXTERNA'),
  ('3', 'OTRA UNIDAD'),
  ('4', 'DOMICILIO'),
  ('5', 'DEFUNCIÓN'),
  ('6', 'FUGA'),
  ('7', 'ALTA VOLUNTARIA'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CatSiNo (IDSINO, DESCRIP) VALUES
  ('1', 'SÍ'),
  ('2', 'NO'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CatIRA (IDIRA, DESCRIP) VALUES
  ('1', 'IRA SINTOMÁTICA'),
  ('2', 'USO DE ANTIBIÓTICO');

INSERT INTO CatPlanEda (IDPLAN, DESCRIP) VALUES
  ('A', 'PLAN A: TRATAMIENTO EN EL HOGAR'),
  ('B', 'PLAN B: REHIDRATACIÓN ORAL EN LA UNIDAD'),
  ('C', 'PLAN C: REHIDRATACIÓN INTRAVENOSA');

-- The sachets box takes a single digit from 1 to 5.
INSERT INTO CatSobresEda (IDSOBRES, DESCRIP) VALUES
  ('1', 'UN SOBRE'),
  ('2', 'DOS SOBRES'),
  ('3', 'TRES SOBRES'),
  ('4', 'CUATRO SOBRES'),
  ('5', 'CINCO SOBRES');

INSERT INTO CatMeses (IDMES, MES) VALUES
  (1, 'ENERO'),
  (2, 'FEBRERO'),
  (3, 'MARZO'),
  (4, 'ABRIL'),
  (5, 'MAYO'),
  (6, 'JUNIO'),
  (7, 'JULIO'),
  (8, 'AGOSTO'),
  (9, 'SEPTIEMBRE'),
  (10, 'OCTUBRE'),
  (11, 'NOVIEMBRE'),
  (12, 'DICIEMBRE');

INSERT INTO CatTipoProced (IDTIPOPROCED, TIPOPROCED) VALUES
  ('D', 'DIAGNÓSTICO'),
  ('Q', 'QUIRÚRGICO'),
  ('T', 'TERAPÉUTICO');

INSERT INTO CatTipoAccid (IDTIPOACCID, DESCRIP) VALUES
  ('1', 'ACCIDENTE DE TRÁNSITO'),
  ('2', 'CAÍDA'),
  ('3', 'QUEMADURA'),
  ('4', 'INTOXICACIÓN O ENVENENAMIENTO'),
  ('5', 'MORDEDURA O PICADURA DE ANIMAL'),
  ('6', 'AHOGAMIENTO O SUMERSIÓN'),
  ('7', 'OTRO'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO CATLUGARACC (IDLUGARACC, DESCRIP) VALUES
  ('1', 'HOGAR'),
  ('2', 'VÍA PÚBLICA'),
  ('3', 'ESCUELA'),
  ('4', 'LUGAR DE TRABAJO'),
  ('5', 'LUGAR DE RECREACIÓN O DEPORTE'),
  ('6', 'OTRO'),
  ('9', 'NO ESPECIFICADO');

INSERT INTO SECINS (CINSCVE, CINSDES) VALUES
  ('1', 'SECRETARÍA DE SALUD'),
  ('2', 'SERVICIOS MÉDICOS MUNICIPALES'),
  ('9', 'PRIVADA');

-- Only units with a service of this kind are offered in the establishment pick list;
-- outpatient health centres (type X) are catalogued but left out here on purpose.
INSERT INTO SECTUN (CTUNCVE, CTUNDES) VALUES
  ('M', 'HOSPITAL GENERAL'),
  ('N', 'HOSPITAL INTEGRAL'),
  ('O', 'HOSPITAL DE ESPECIALIDADES'),
  ('T', 'HOSPITAL MATERNO INFANTIL'),
  ('Y', 'HOSPITAL PEDIÁTRICO'),
  ('Z', 'UNIDAD MÉDICA PRIVADA');
