#!/usr/bin/python3
"""Checks the pivot tables of a pivot workbook as a spreadsheet library reads
them and, where LibreOffice is installed, as a spreadsheet program imports them.
Usage: pivote_openpyxl.py TablaDinamicaVelmorias.xlsx"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from openpyxl import load_workbook
from openpyxl.utils import get_column_letter

HOJAS = ["VELMORIAS", "PROCEDIMIENTOS", "INTERCONSULTAS",
         "DATOS_VELMORIAS", "DATOS_PROCEDIMIENTOS", "DATOS_INTERCONSULTAS"]
PIVOTES = {
    "VELMORIAS": ("VELM", "UNIDAD", "MES", "DATOS_VELMORIAS"),
    "PROCEDIMIENTOS": ("PROMED", "UNIDAD", "TIPO", "DATOS_PROCEDIMIENTOS"),
    "INTERCONSULTAS": ("INTERCONSULTAS", "NOMBRE_MEDICO", None, "DATOS_INTERCONSULTAS"),
}


def falla(texto):
    print("FALLA: " + texto)
    sys.exit(1)


def revisa_openpyxl(ruta):
    wb = load_workbook(ruta)
    if wb.sheetnames != HOJAS:
        falla("hojas %r" % wb.sheetnames)
    for hoja, (nombre, fila, columna, datos) in PIVOTES.items():
        ws = wb[hoja]
        if len(ws._pivots) != 1:
            falla("%s tiene %d tablas dinámicas" % (hoja, len(ws._pivots)))
        p = ws._pivots[0]
        campos = [f.name for f in p.cache.cacheFields]
        if p.name != nombre:
            falla("%s: nombre %s" % (hoja, p.name))
        if not p.location.ref.startswith("B6:"):
            falla("%s: ubicación %s" % (hoja, p.location.ref))
        if campos[p.rowFields[0].x] != fila:
            falla("%s: campo de fila %s" % (hoja, campos[p.rowFields[0].x]))
        cols = [f.x for f in p.colFields if f.x >= 0]
        if columna is None:
            if cols:
                falla("%s: campo de columna inesperado" % hoja)
        elif not cols or campos[cols[0]] != columna:
            falla("%s: campo de columna %r" % (hoja, cols))
        d = p.dataFields[0]
        if d.name != "Sum of CONTADOR" or campos[d.fld] != "CONTADOR" or d.subtotal != "sum":
            falla("%s: dato %s %s %s" % (hoja, d.name, d.fld, d.subtotal))
        fuente = p.cache.cacheSource.worksheetSource
        wd = wb[datos]
        encabezado = [c.value for c in next(wd.iter_rows(min_row=1, max_row=1))]
        if fuente.sheet != datos or encabezado != campos:
            falla("%s: fuente %s, encabezado %r" % (hoja, fuente.sheet, encabezado))
        rango = "A1:%s%d" % (get_column_letter(wd.max_column), max(wd.max_row, 2))
        if fuente.ref != rango:
            falla("%s: rango %s, se esperaba %s" % (hoja, fuente.ref, rango))
        print("openpyxl: %s -> %s en B6 (%s x %s), %d renglones" %
              (hoja, nombre, fila, columna or "-", wd.max_row - 1))


def revisa_libreoffice(ruta):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        print("LibreOffice no está instalado: se omitió la revisión con soffice")
        return
    with tempfile.TemporaryDirectory() as tmp:
        perfil = "file://" + os.path.join(tmp, "perfil")
        subprocess.run([soffice, "-env:UserInstallation=" + perfil, "--headless",
                        "--convert-to", "ods", "--outdir", tmp, ruta],
                       check=True, timeout=200, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ods = os.path.join(tmp, os.path.splitext(os.path.basename(ruta))[0] + ".ods")
        with zipfile.ZipFile(ods) as z:
            contenido = z.read("content.xml").decode("utf-8")
    nombres = re.findall(r'<table:data-pilot-table [^>]*table:name="([^"]*)"', contenido)
    if sorted(nombres) != sorted(p[0] for p in PIVOTES.values()):
        falla("LibreOffice encontró las tablas %r" % nombres)
    print("LibreOffice: tablas de DataPilot %s" % ", ".join(nombres))


if __name__ == "__main__":
    revisa_openpyxl(sys.argv[1])
    revisa_libreoffice(sys.argv[1])
    print("OK")
