#pragma once

#include "queries/campos.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vel::queries {

// A query file: one fixed-width record in Windows-1252 ending in CR LF.
// 1 caller code, 2 kind, 3-32 field, 33-36 operator, 37-136 value,
// 137-1136 criteria (CR LF inside counts as two), and in an export file
// 1137-1139 the field count and from 1140 each name followed by ",".
struct ArchivoConsulta {
    // Kinds: the filter builder's 4, the export window's format 0, 1 or 2.
    static constexpr int kFiltro = 4;

    Modo modo = Modo::Hojas;
    int tipo = kFiltro;
    QString campo;
    QString operador;
    QString valor;
    QString criterio;       // line breaks as '\n'
    QStringList campos;     // export files only

    bool esFiltro() const { return tipo == kFiltro; }
};

struct CodificaResultado {
    QByteArray bytes;
    QString error;          // the refusal; empty when done
    bool ok() const { return error.isEmpty(); }
};

// The record's bytes. Refused, with a message, when a text would be cut or
// holds a character the code page lacks: the file keeps what was meant.
CodificaResultado codificaConsulta(const ArchivoConsulta& a);

struct DecodificaResultado {
    ArchivoConsulta archivo;
    QString error;          // the refusal text; empty when read
    bool ok() const { return error.isEmpty(); }
};

// Reads a whole file for the window of the given kind (filter or export) and
// mode, checking it completely before anything is put back: a wrong caller
// code, the other window's file, a short or cut record and unknown export
// field names are refused.
DecodificaResultado decodificaConsulta(const QByteArray& bytes, bool ventanaFiltro, Modo modo);

// The extension rule: the text after the last "." of the file name (not of
// the folders). Returns the path to write ("" with *error set when refused).
QString rutaConsultaAGuardar(const QString& ruta, QString* error);

} // namespace vel::queries
