#!/usr/bin/python3
"""Prints, as JSON, how a spreadsheet library reads the cells of a workbook:
for each sheet asked for, for each column headed in row 1, the distinct kinds
of its filled cells below the header, each as "type|number format"
("datetime|dd/mm/yyyy", "int|General", "str|General", ...).
Usage: celdas_xlsx.py libro.xlsx HOJA [HOJA ...]"""
import json
import sys

from openpyxl import load_workbook


def clases(ruta, hojas):
    libro = load_workbook(ruta, read_only=True)
    salida = {}
    for nombre in hojas:
        filas = libro[nombre].iter_rows()
        encabezado = [str(c.value) for c in next(filas, [])]
        columnas = {}
        for fila in filas:
            for i, celda in enumerate(fila):
                if celda.value is None or i >= len(encabezado):
                    continue
                clase = "%s|%s" % (type(celda.value).__name__, celda.number_format)
                columnas.setdefault(encabezado[i], set()).add(clase)
        salida[nombre] = {k: sorted(v) for k, v in columnas.items()}
    return salida


if __name__ == "__main__":
    json.dump(clases(sys.argv[1], sys.argv[2:]), sys.stdout, ensure_ascii=False)
