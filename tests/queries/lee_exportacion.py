#!/usr/bin/python3
"""Reads an exported query result with an independent reader and prints it
as JSON: {"columns": [...], "rows": [[...], ...], "sheets": [...]}, a dBase
table's last-update date too ("date").
Every value is text: empty for null, dates as yyyy-mm-dd, whole numbers
without decimals."""
import datetime
import json
import sys


def texto(v):
    if v is None:
        return ""
    if isinstance(v, datetime.datetime):
        return v.date().isoformat()
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, float) and v.is_integer():
        return str(int(v))
    return str(v)


def lee_xlsx(ruta):
    import openpyxl
    libro = openpyxl.load_workbook(ruta, read_only=True)
    hoja = libro["ExcelTabla"]
    filas = list(hoja.iter_rows(values_only=True))
    formatos = []
    for fila in hoja.iter_rows(min_row=2, max_row=2):
        formatos = [c.number_format if c.value is not None else "" for c in fila]
    return {"sheets": libro.sheetnames, "columns": [texto(c) for c in filas[0]],
            "rows": [[texto(v) for v in f] for f in filas[1:]], "formats": formatos}


def lee_dbf(ruta):
    import dbfread
    tabla = dbfread.DBF(ruta, encoding="cp1252", char_decode_errors="strict")
    tipos = [f.type + str(f.length) for f in tabla.fields]
    return {"columns": tabla.field_names, "types": tipos,
            "rows": [[texto(v) for v in r.values()] for r in tabla],
            "date": texto(tabla.date)}


if __name__ == "__main__":
    formato, ruta = sys.argv[1], sys.argv[2]
    salida = lee_xlsx(ruta) if formato == "xlsx" else lee_dbf(ruta)
    json.dump(salida, sys.stdout, ensure_ascii=False)
