/*
 * Tests how failures while writing a workbook become Spanish messages: FallaLibro::texto adds a
 * note about the earlier file to a system cause, textoLibro turns a libxlsxwriter error code and
 * an errno value into a reason, and agregaHoja raises ErrorArchivo when a sheet cannot be added.
 * Each check is data-driven: its _data slot lists named rows, and the slot of the same name
 * fetches their columns by name. The agregaHoja check also compares the process's open descriptors
 * before and after, so a failed sheet must leave none behind.
 */
#include "files/falla_libro.h"
#include "descriptores.h"
#include "files/reemplazo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <xlsxwriter.h>

using namespace vel;

// Registers lxw_error with Qt's meta-type system so it can serve as a QTest column type in
// textoLibro_data.
Q_DECLARE_METATYPE(lxw_error)

class TstFallaLibro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The earlier file is named as kept only where there is one.
    void texto_data()
    {
        // These column names must match the QFETCH names in texto, or the fetch fails at run time.
        QTest::addColumn<bool>("anterior");
        QTest::addColumn<bool>("reemplaza");
        QTest::addColumn<QString>("esperado");
        // %1 is filled with the path in texto; the rest is the text expected from causaSistema
        // with EMFILE.
        const QString causa = QStringLiteral("No se pudo escribir %1: no se pudo iniciar su empaque "
                                             "(hay demasiados archivos abiertos)");
        // Only this row both has a file on disk and passes it as the replaced path, so only this
        // row gets the note about the earlier file.
        QTest::addRow("earlier file") << true << true << causa + QStringLiteral("; el archivo anterior quedó como estaba");
        QTest::addRow("first file") << false << true << causa;
        // A file exists here but the replaced path is empty, so no note is added: the file's
        // existence alone does not bring it.
        QTest::addRow("replaces none") << true << false << causa;
    }
    void texto()
    {
        QFETCH(bool, anterior);
        QFETCH(bool, reemplaza);
        QFETCH(QString, esperado);
        // A fresh temporary folder, so libro.xlsx exists only when the row asks for an earlier
        // file.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("libro.xlsx"));
        if (anterior) {
            // Opening for writing creates an empty file, and the QFile closes it when the block
            // ends.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The second argument is the replaced path; an empty QString means the write replaces
        // nothing.
        const files::FallaLibro falla(ruta, reemplaza ? ruta : QString());
        QCOMPARE(falla.texto(files::causaSistema(QStringLiteral("no se pudo iniciar su empaque"), EMFILE)),
                 esperado.arg(ruta));
    }

    // The system's reason goes with the library's failures that are the
    // system's, in place of the library's guess; errno left over from
    // elsewhere never stands as the reason of another failure.
    void textoLibro_data()
    {
        QTest::addColumn<lxw_error>("error");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("work file, no descriptor") << LXW_ERROR_CREATING_TMPFILE << EMFILE
                                                  << "no se pudo crear un archivo temporal (hay demasiados archivos abiertos)";
        // With errno 0 there is no system reason, so only the library's own description is given.
        QTest::addRow("work file, no reason") << LXW_ERROR_CREATING_TMPFILE << 0 << "no se pudo crear un archivo temporal";
        QTest::addRow("new file, permission") << LXW_ERROR_CREATING_XLSX_FILE << EACCES
                                              << "no se pudo crear el archivo (permiso denegado)";
        // For a new file with no system reason, a hint about the folder's permission stands in for
        // the reason.
        QTest::addRow("new file, no reason") << LXW_ERROR_CREATING_XLSX_FILE << 0
                                             << "no se pudo crear el archivo; puede faltar permiso en la carpeta";
        QTest::addRow("package write, disk full") << LXW_ERROR_ZIP_FILE_OPERATION << ENOSPC
                                                  << "falló su empaque (no hay espacio en el disco)";
        // EMFILE is ignored here because this error is not the system's, so no reason in
        // parentheses follows.
        QTest::addRow("text too long") << LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED << EMFILE
                                       << "un texto excede el largo que admite una hoja de cálculo";
    }
    void textoLibro()
    {
        QFETCH(lxw_error, error);
        QFETCH(int, numero);
        QFETCH(QString, esperado);
        QCOMPARE(files::textoLibro(error, numero), esperado);
    }

    // A sheet the library refuses by its name says so, whatever errno holds;
    // one refused for want of a descriptor gives the system's reason.
    void agregaHoja_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("sinDescriptores");
        QTest::addColumn<QString>("causa");
        QTest::addRow("name with a colon") << "A:B" << false
                                           << "no se pudo agregar la hoja A:B (el nombre de la hoja no es válido)";
        QTest::addRow("no descriptor for its work file")
            << "DATOS" << true << "no se pudo agregar la hoja DATOS (hay demasiados archivos abiertos)";
    }
    void agregaHoja()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, sinDescriptores);
        QFETCH(QString, causa);
        QTemporaryDir dir;
        const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("libro.xlsx")));
        // In libxlsxwriter's constant-memory mode, each worksheet is written through its own
        // temporary file, so adding a sheet needs a free descriptor.
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        lxw_workbook* libro = workbook_new_opt(ruta.constData(), &opciones);
        QVERIFY(libro);
        // The descriptor list is taken after the workbook is created, so only descriptors opened
        // later can change it.
        const QStringList antes = test::descriptores();
        QString texto;
        {
            // Held in an optional so that it is engaged only in the no-descriptor row and is
            // destroyed at the end of this block, before the workbook is freed and descriptors are
            // compared.
            std::optional<test::SinDescriptoresParaHoja> sinNuevos;
            if (sinDescriptores)
                sinNuevos.emplace();
            // errno is preset to a descriptor shortage, so the colon row shows that leftover errno
            // is not taken as the reason for a refused name.
            errno = EMFILE;
            try {
                // Both rows expect a throw; if agregaHoja returns normally, texto stays empty and
                // the comparison below fails.
                files::agregaHoja(libro, nombre);
            } catch (const files::ErrorArchivo& e) {
                texto = e.mensaje();
            }
        }
        lxw_workbook_free(libro);
        QCOMPARE(texto, causa);
        // An equal list means neither the failed sheet nor the guard left a descriptor open.
        QCOMPARE(test::descriptores(), antes);
    }
};

// Builds main with a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TstFallaLibro)
#include "tst_falla_libro.moc"
