/*
 * Drives the catalogue browse windows through the main MDI shell and checks each one against the
 * fixture database. A table of expected windows lists, for every catalogue, its menu entry, object
 * name, captions, source query, data boxes, grid columns and search boxes. The data-driven slot
 * opens each window from its menu and compares grid cells and boxes with rows read through the
 * window's own query. It then types searches and predicts the filtered rows with local folding and
 * matching helpers that mirror the clerk's view. The remaining slots cover reopening, dropped and
 * empty tables, focus, key and paste filtering, literal search characters, column widths and
 * placement. A scoped hook records print previews instead of showing them.
 */
#include "fixture.h"

#include "catalogs/abridores.h"
#include "catalogs/frm_catalogo.h"
#include "db/database.h"
#include "report/reporte.h"
#include "shell/enlaces.h"
#include "shell/mdi_principal.h"
#include "ui/barra.h"
#include "ui/campo.h"
#include "ui/prompter.h"
#include "ui/rowset_model.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPointer>
#include <QClipboard>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

using namespace vel;
using catalogs::Catalogo;
using catalogs::FrmCatalogo;
using ui::ScriptedPrompter;

// Registers the enum with Qt's metatype system, so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(catalogs::Catalogo)

namespace {

// Holds the print-preview hook for as long as one test runs. Each preview the program asks for is
// counted here and its template is kept, and nothing is opened on screen.
struct Captura {
    // Number of previews requested since construction. The main test expects 1 when the window has
    // a template and 0 when it has none.
    int veces = 0;
    QString plantilla;
    Captura()
    {
        // The lambda captures this. The destructor therefore has to replace it before the object
        // goes away, or a later preview would call into a destroyed Captura.
        report::setPreviewOpener([this](const report::ReportJob& j, std::shared_ptr<const report::Documento>) {
            ++veces;
            // Only the last template name is kept. The test checks it right after a single print
            // press.
            plantilla = j.templateName();
        });
    }
    // Installs an empty opener, so nothing outside this scope reaches the lambda.
    ~Captura() { report::setPreviewOpener({}); }
};

// The grid's captions as the clerk sees them, left to right.
QStringList encabezados(QTableView* g)
{
    // Walks the header in visual order and maps each position back to its logical column. A moved
    // column is therefore reported where the clerk sees it, and hidden columns are skipped.
    QStringList r;
    QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!g->isColumnHidden(l))
            r << g->model()->headerData(l, Qt::Horizontal).toString();
    }
    return r;
}

// Reads the text of a data box, whether it is a single-line or multi-line edit. Any other widget,
// or a null one, yields an empty string, so a wrong widget shows up as a mismatched comparison.
QString textoCaja(QWidget* w)
{
    if (auto* l = qobject_cast<QLineEdit*>(w))
        return l->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

// Wraps the UTF-8 literals in the expectation table, which contain accented captions such as
// "Descripción".
QString u(const char* texto) { return QString::fromUtf8(texto); }

// What each browse window shows and how it searches, as the clerk sees it:
// the rows come from the window's own catalogue read here, not from the
// program's description of the window.
enum class TrasVaciar {
    // The window lists every row again and the first one is current.
    Primera,        // the first row
    InicioBusqueda, // the row current when the last search began
    Actual,         // the row current when the box was emptied
    SigueFiltrada,  // emptying a box by hand keeps the filter
};

// A data box and its label, both found by the number in their names: txtDatos_N and lblDatos_N.
struct CajaEsperada {
    int indice;
    const char* columna;
    const char* etiqueta; // "": no label of its own
};

// One visible grid column. Its caption, and the query column whose text each cell must show.
struct ColumnaEsperada {
    const char* titulo;
    const char* columna;
};

// A search box, reached through frm->caja(indice), and the column it filters.
struct BusquedaEsperada {
    int indice;
    const char* columna;
    bool contiene; // otherwise the column begins with the text
};

// Everything a catalogue window must show. The menu entry and object name reach and identify it.
// The titles, tab caption, grid label and no-match message are compared verbatim. An empty
// tituloGrid means the window has no dbgDatos_titulo label.
struct VentanaEsperada {
    const char* menu;
    const char* objeto;
    const char* titulo;
    // When set, the window title carries ".  Registro: i de n" after the catalogue name.
    bool posicionEnTitulo;
    const char* pestana;
    const char* tituloGrid;
    const char* tituloMensajes;
    const char* sinCoincidencias;
    const char* fuente; // the catalogue's rows in the window's order
    // datos, grid and busqueda are in the window's own order. grid is matched position by position
    // against the visible columns.
    std::vector<CajaEsperada> datos;
    std::vector<ColumnaEsperada> grid;
    std::vector<BusquedaEsperada> busqueda;
    // Whether the search boxes are empty again after Refrescar and after a search that finds
    // nothing. When false, they keep the typed text.
    TrasVaciar trasVaciar;
    bool limpiaCajas;
    const char* plantilla; // "": no print
};

// Short names for the busqueda column of the table: P is a prefix search, C is a contains search.
constexpr bool P = false;
constexpr bool C = true;
// The usual no-match text. The NOVEK window expects a differently spelled message, so its row
// spells its own.
const char* const kSin = "No se encontro ningun registro....";

// One entry per catalogue window tested from the menu. Each entry's rows come from its fuente
// query over the fixture database. That query must produce every column named in datos and grid,
// and at least three rows.
const VentanaEsperada kVentanas[] = {
    {"mnuCat_0", "frmCatEstados", "Catálogo de Estados", false, "ESTADOS", "Catálogo de Estados",
     "Catálogo de Estados", kSin, "SELECT * FROM CATESTADOS ORDER BY EDO",
     {{0, "EDO", "Estado :"}, {1, "DESCRIP", "Descripción :"}},
     {{"Estado", "EDO"}, {"Descripción", "DESCRIP"}},
     {{2, "EDO", P}, {3, "DESCRIP", C}}, TrasVaciar::Primera, true, "rptCatEstados"},
    {"mnuCat_1", "frmCatJurisd", "Catalogo de Jurisdicciones", false, "JURISDICCIONES",
     "Catálogo de Jurisdicciones", "Catálogo de Jurisdicciones", kSin, "SELECT * FROM CATJURISD ORDER BY EDO, JUR",
     {{0, "EDO", "Estado :"}, {1, "JUR", "Jurisdicción :"}, {2, "DESCRIP", "Descripción :"}},
     {{"Estado", "EDO"}, {"Jurisdicción", "JUR"}, {"Descripción", "DESCRIP"}},
     {{3, "EDO", P}, {4, "JUR", P}, {5, "DESCRIP", C}}, TrasVaciar::InicioBusqueda, true, "rptCatJurisd"},
    {"mnuCat_2", "frmCatMpos", "Catalogo de Municipios", false, "MUNICIPIOS", "Catálogo de Municipios",
     "Catálogo de Municipios", kSin, "SELECT * FROM CATMPO ORDER BY EDO, JUR, MPO",
     {{0, "EDO", "Estado :"}, {1, "JUR", "Jurisdicción :"}, {2, "MPO", "Del/Mpo :"}, {3, "DESCRIP", "Descripción :"}},
     {{"Estado", "EDO"}, {"Jurisdicción", "JUR"}, {"Del/Mpo", "MPO"}, {"Descripción", "DESCRIP"}},
     {{4, "EDO", P}, {5, "JUR", P}, {6, "MPO", P}, {7, "DESCRIP", C}}, TrasVaciar::InicioBusqueda, true,
     "rptCatMpos"},
    {"mnuCat_3", "frmCatLocalidades", "Catálogo de Localidades", false, "LOCALIDADES", "Catálogo de Localidades",
     "Catálogo de Localidades", kSin, "SELECT * FROM CATLOCAL ORDER BY EDO, MPO, LOC",
     {{0, "EDO", "Estado :"}, {1, "MPO", "Del/Mpo :"}, {2, "LOC", "Localidad :"}, {3, "DESCRIP", "Descripción :"}},
     {{"Estado", "EDO"}, {"Del/Mpo", "MPO"}, {"Localidad", "LOC"}, {"Descripción", "DESCRIP"}},
     {{4, "EDO", P}, {5, "MPO", P}, {6, "LOC", P}, {7, "DESCRIP", C}}, TrasVaciar::Actual, true,
     "rptCatLocalidades"},
    {"mnuCat_5", "frmCatInst", "Catálogo de Instituciones", false, "INSTITUCIONES", "",
     "Catálogo de Instituciones", kSin, "SELECT * FROM SECINS ORDER BY CINSCVE",
     {{0, "CINSCVE", "Clave :"}, {1, "CINSDES", "Institución :"}},
     {{"Clave", "CINSCVE"}, {"Institución", "CINSDES"}},
     {{2, "CINSCVE", P}, {3, "CINSDES", C}}, TrasVaciar::Primera, true, ""},
    {"mnuCat_6", "frmCatTUN", "Catálogo de Tipos de Unidades", false, "TIPOS DE UNIDADES", "",
     "Catálogo de Tipos de Unidades", kSin, "SELECT * FROM SECTUN ORDER BY CTUNCVE",
     {{0, "CTUNCVE", "Clave :"}, {1, "CTUNDES", "Descripción :"}},
     {{"Clave", "CTUNCVE"}, {"Descripción", "CTUNDES"}},
     {{2, "CTUNCVE", P}, {3, "CTUNDES", C}}, TrasVaciar::Primera, true, ""},
    {"mnuCat_14", "frmListaUno", "Catálogo de Lista Uno", false, "LISTA UNO", "", "Catálogo de Lista Uno", kSin,
     "SELECT LISTA1, DESCENFERM FROM LISTAUNO ORDER BY LISTA1",
     {{0, "LISTA1", "Clave :"}, {1, "DESCENFERM", "Descripción :"}},
     {{"Clave", "LISTA1"}, {"Descripción", "DESCENFERM"}},
     {{2, "LISTA1", P}, {3, "DESCENFERM", C}}, TrasVaciar::Actual, true, "rptLista1"},
    {"mnuCat_15", "frmCatLista5", "Catálogo Lista 5", false, "LISTA CINCO", "", "Catálogo de Lista Cinco", kSin,
     "SELECT LISTA5, DESCRIP FROM LISTACINCO ORDER BY LISTA5",
     {{0, "LISTA5", "Clave :"}, {1, "DESCRIP", "Descripción :"}},
     {{"Clave", "LISTA5"}, {"Descripción", "DESCRIP"}},
     {{2, "LISTA5", P}, {3, "DESCRIP", C}}, TrasVaciar::Actual, true, "rptLista5"},
    {"mnuCat_16", "frmListaQZ", "Catálogo de Lista Telvana", false, "LISTA TELVANA", "", "Catálogo de Lista Telvana",
     kSin, "SELECT * FROM LISTAQZ ORDER BY CAPITULO, GRUPO",
     {{0, "CAPITULO", "Capitulo :"}, {1, "GRUPO", "Grupo :"}, {2, "DESCRIP_GRUPO", "Descripción :"},
      {3, "CAUSAS", "Causas :"}},
     {{"CAPITULO", "CAPITULO"}, {"GRUPO", "GRUPO"}, {"DESCRIPCIÓN", "DESCRIP_GRUPO"}, {"CAUSAS", "CAUSAS"}},
     {{4, "CAPITULO", P}, {5, "GRUPO", P}, {6, "DESCRIP_GRUPO", C}, {7, "CAUSAS", C}}, TrasVaciar::InicioBusqueda,
     true, "rptCatListaQZ"},
    {"mnuCat_17", "frmPrincCausas", "Catálogo de Principales Causas", false, "PRINCIPALES CAUSAS", "",
     "Catálogo de Principales Causas", kSin, "SELECT PRINCIPAL, DESCRIP, CIE10 FROM PRINCAU ORDER BY PRINCIPAL",
     {{0, "PRINCIPAL", "Clave :"}, {1, "DESCRIP", "Descripción :"}, {2, "CIE10", "Causas :"}},
     {{"Clave", "PRINCIPAL"}, {"Descripción", "DESCRIP"}, {"Causas", "CIE10"}},
     {{3, "PRINCIPAL", P}, {4, "DESCRIP", C}, {5, "CIE10", C}}, TrasVaciar::Actual, true, "rptCatPrinCausas"},
    {"mnuCat_19", "frmProdMed", "Catálogo de Procedimientos en Medicina", false, "PROCEDIMIENTOS EN MEDICINA", "",
     "Catálogo de Procedimientos Médicos", kSin,
     "SELECT P.CAPITULO, P.CVE_PROC, P.DESCRIP, P.SEXO, S.DESCRIP AS DescSexo, P.CVE_EDI, "
     "CAST(IFNULL(P.EDAD_I, 0) AS TEXT) AS EDAD_II, P.CVE_EDF, CAST(IFNULL(P.EDAD_F, 0) AS TEXT) AS EDAD_FF, "
     "T.TIPOPROCED AS TipoProced FROM CATCIE9MC P "
     "LEFT JOIN CatTipoProced T ON TRIM(T.IDTIPOPROCED) = TRIM(P.PROCED) "
     "LEFT JOIN CatSexo S ON TRIM(P.SEXO) = TRIM(S.IdSexo) ORDER BY P.CAPITULO, P.CVE_PROC",
     {{0, "CVE_PROC", "Clave :"}, {1, "CAPITULO", "Capitulo :"}, {2, "DESCRIP", "Descripción :"},
      {6, "SEXO", "Sexo  :"}, {8, "CVE_EDI", "Edad Incial  :"}, {9, "EDAD_II", ""},
      {10, "CVE_EDF", "Edad Final  :"}, {11, "EDAD_FF", ""}},
     {{"CAPITULO", "CAPITULO"}, {"CVE_PROC", "CVE_PROC"}, {"DESCRIP", "DESCRIP"}, {"SEXO", "SEXO"},
      {"DescSexo", "DescSexo"}, {"CVE_EDI", "CVE_EDI"}, {"EDAD_II", "EDAD_II"}, {"CVE_EDF", "CVE_EDF"},
      {"EDAD_FF", "EDAD_FF"}, {"TipoProced", "TipoProced"}},
     {{13, "CVE_PROC", P}, {14, "CAPITULO", P}, {15, "DESCRIP", C}, {16, "SEXO", P}, {18, "CVE_EDI", P},
      {19, "EDAD_II", P}, {20, "CVE_EDF", P}, {21, "EDAD_FF", P}, {22, "TipoProced", P}},
     TrasVaciar::InicioBusqueda, false, "rptCatProdMed"},
    {"mnuCat_23", "frmCatMedicamentos", "Catálogo de Medicamentos", false, "MEDICAMENTOS", "Catálogo de Medicamentos",
     "Catálogo de Medicamentos", kSin, "SELECT * FROM CatMedicamento ORDER BY IdMedicamento",
     {{0, "IdMedicamento", "Código :"}, {1, "DESCRIP", "Descripción :"}},
     {{"Código", "IdMedicamento"}, {"Descripción", "DESCRIP"}},
     {{2, "IdMedicamento", C}, {3, "DESCRIP", C}}, TrasVaciar::Primera, true, "rptCatMedicamentos"},
    {"mnuCat_22", "frmCatNOVEK", "Catálogo de NOVEK", true, "NOVEK - Unidades Médicas", "", "Catálogo NOVEK",
     "No se encontro ningún registro....",
     "SELECT Novek, DescUnidad, CEDOCVE, CJURCVE, CMPOCVE, CLOCCVE, CVERCVE, CINSCVE, CTUNCVE, CCOMCVE, DomUnidad, "
     "CP, Corta_estancia FROM CATNOVEK ORDER BY Novek",
     {{3, "Novek", "NOVEK :"}, {4, "CEDOCVE", "Estado :"}, {5, "CJURCVE", "Jurisdicción  :"},
      {6, "CMPOCVE", "Del/Mpo :"}, {7, "CLOCCVE", "Localidad  :"}, {8, "CVERCVE", "Dígito Verifiador  :"},
      {9, "CINSCVE", "Institución :"}, {10, "CTUNCVE", "Tipo de Unidad :"}, {11, "CCOMCVE", "Complejidad :"},
      {12, "DescUnidad", "Unidad   :"}, {13, "DomUnidad", "Domicilio :"}, {14, "CP", "Cód. Post. :"}},
     {{"NOVEK", "Novek"}, {"EDO", "CEDOCVE"}, {"JUR", "CJURCVE"}, {"MPO", "CMPOCVE"}, {"LOC", "CLOCCVE"},
      {"VER", "CVERCVE"}, {"INS", "CINSCVE"}, {"TUN", "CTUNCVE"}, {"COM", "CCOMCVE"}, {"Unidad", "DescUnidad"},
      {"Domicilio", "DomUnidad"}, {"C.P.", "CP"}, {"Corta Estancia", "Corta_estancia"}},
     {{15, "Novek", P}, {16, "CEDOCVE", P}, {17, "CJURCVE", P}, {18, "CMPOCVE", P}, {19, "CLOCCVE", P},
      {20, "CVERCVE", P}, {21, "CINSCVE", P}, {22, "CTUNCVE", P}, {23, "CCOMCVE", P}, {24, "DescUnidad", C}},
     TrasVaciar::SigueFiltrada, true, ""},
};

// Upper case without accents, Ñ kept: how a typed search text meets the
// catalogue's names.
QString pliega(const QString& texto)
{
    // Each character is upper-cased and decomposed with NFD, and only its base letter is kept. For
    // example "Canción" becomes "CANCION" and "año" becomes "AÑO", because Ñ bypasses the
    // decomposition.
    QString r;
    for (const QChar c : texto.toUpper())
        r += c == QChar(0xD1) ? c : QString(c).normalized(QString::NormalizationForm_D).front();
    return r;
}

bool coincide(const QVariant& valor, const QString& texto, bool contiene)
{
    // A NULL cell never matches, even an empty search text.
    if (valor.isNull())
        return false;
    const QString v = pliega(valor.toString());
    // Both sides are folded, so "san" finds "SAN MIGUEL" and "Jose" finds "JOSÉ". A contains
    // search tests any position, and otherwise only the start.
    return contiene ? v.contains(pliega(texto)) : v.startsWith(pliega(texto));
}

// Rows (in the window's order) whose column begins with, or contains, the text.
QList<int> coincidencias(const db::RowSet& filas, const QString& columna, const QString& texto, bool contiene)
{
    // Returns row indexes in the order of the RowSet. That order is the window's own order, so it
    // can be compared directly with the navigator's visible rows.
    QList<int> r;
    const int c = filas.column(columna);
    for (int f = 0; f < filas.size(); ++f)
        if (coincide(filas.value(f, c), texto, contiene))
            r << f;
    return r;
}

// Letters and digits of a value that every search box takes: the start of a
// key, or a piece from inside a name.
QString textoParaBuscar(const QVariant& valor, bool contiene, int largo)
{
    // NULL values and values starting with a space yield nothing. Callers then try another row.
    if (valor.isNull() || valor.toString().startsWith(QLatin1Char(' ')))
        return {};
    static const QRegularExpression tramo(QStringLiteral("[A-Z0-9Ñ]+"));
    // Only runs of upper-case letters, digits and Ñ are used. Spaces and punctuation never get
    // into a typed search text.
    const QString v = pliega(valor.toString().trimmed());
    if (!contiene) {
        const QRegularExpressionMatch m = tramo.match(v);
        // A prefix search takes the leading run, capped at two characters and at largo. For "09
        // ALGO" with largo 3 this gives "09", and with largo 1 it gives "0". A value whose first
        // character is not in the run set, such as "-12", gives an empty string.
        return m.hasMatch() && m.capturedStart() == 0 ? m.captured().left(std::min(2, largo)) : QString();
    }
    QString mayor;
    // Keeps the longest run. On a tie the first one wins, because the comparison is strict.
    for (auto it = tramo.globalMatch(v); it.hasNext();) {
        const QString t = it.next().captured();
        if (t.size() > mayor.size())
            mayor = t;
    }
    // A run of four or more characters gives a piece from inside the word. For "SAN MIGUEL" with
    // largo 20, the longest run is "MIGUEL" and mid(1, 3) gives "IGU", so the contains search is
    // really exercised and not just a prefix. Shorter runs are cut to largo from their start.
    return mayor.size() >= 4 ? mayor.mid(1, std::min(3, largo)) : mayor.left(largo);
}

QList<int> visiblesDe(const catalogs::Navegador& n)
{
    // Copies the navigator's visible rows into a QList, so QCOMPARE can set them against the
    // result of coincidencias.
    return QList<int>(n.visibles().begin(), n.visibles().end());
}

// Same walk as encabezados, but it returns logical column numbers for model lookups instead of
// captions.
QList<int> columnasVisibles(QTableView* g)
{
    QList<int> r;
    QHeaderView* h = g->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        if (!g->isColumnHidden(h->logicalIndex(v)))
            r << h->logicalIndex(v);
    return r;
}

QLabel* etiquetaDe(QWidget* w, int indice)
{
    const QString nombre = QStringLiteral("lblDatos_%1").arg(indice);
    // The name comparison ignores case, so lblDatos_3 and LblDatos_3 both count as the label of
    // box 3.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            return l;
    return nullptr;
}

// Empties a search box as the clerk does.
void vacia(ui::CampoTexto* caja)
{
    // The box is emptied by a real key press and not with setText. That way the edit reaches the
    // window as a clerk's edit, which is what the TrasVaciar behaviours depend on.
    caja->setFocus();
    caja->selectAll();
    QTest::keyClick(caja, Qt::Key_Backspace);
}

// One character of a search box that finds at least two rows, the second of
// them not the last row.
struct Prueba {
    // -1 means no search box produced a usable text.
    int caja = -1;
    QString texto;
    QList<int> filas;
};

// Goes through the search boxes in order and takes, in each, one-character texts from the rows,
// skipping repeats. It returns the first text matching at least two rows where the second match is
// not the last row. The test starts from the last row and moves to the second match. If that match
// were the last row, TrasVaciar::InicioBusqueda and TrasVaciar::Actual would both end on n - 1 and
// could not be told apart.
Prueba pruebaDeVaciado(const VentanaEsperada& e, const db::RowSet& filas)
{
    for (const BusquedaEsperada& b : e.busqueda) {
        const QString columna = u(b.columna);
        QStringList vistos;
        for (int f = 0; f < filas.size(); ++f) {
            const QString t = textoParaBuscar(filas.value(f, columna), b.contiene, 1);
            if (t.isEmpty() || vistos.contains(t))
                continue;
            vistos << t;
            const QList<int> c = coincidencias(filas, columna, t, b.contiene);
            if (c.size() >= 2 && c[1] != filas.size() - 1)
                return {b.indice, t, c};
        }
    }
    return {};
}

// Null when no window with that object name is open, or when the open one is not a FrmCatalogo.
FrmCatalogo* abierta(shell::MdiPrincipal& mdi, const QString& objeto)
{
    return qobject_cast<FrmCatalogo*>(mdi.ventanaUnica(objeto));
}

} // namespace

class TstFrmCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test slot.
    void initTestCase() { test::preparaEntorno(); }

    // One data row per entry of kVentanas, named by the window's object name so failures point at
    // the catalogue. The row carries only the index into the table.
    void cadaCatalogoDesdeSuMenu_data()
    {
        QTest::addColumn<int>("ventana");
        for (size_t i = 0; i < std::size(kVentanas); ++i)
            QTest::addRow("%s", kVentanas[i].objeto) << int(i);
    }
    void cadaCatalogoDesdeSuMenu()
    {
        QFETCH(int, ventana);
        const VentanaEsperada& e = kVentanas[ventana];
        // Every test builds its own fixture, prompter and shell. Database changes and recorded
        // messages therefore never leak between rows.
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        // Fixed size so the grid and boxes are laid out the same way in every run.
        mdi.resize(1280, 900);
        mdi.show();
        // Created after the shell and before any window opens, so the print press at the end is
        // captured.
        Captura captura;

        const QString menu = QString::fromLatin1(e.menu);
        const QString objeto = QString::fromLatin1(e.objeto);
        QAction* entrada = mdi.entrada(menu);
        // The menu entry must exist and also be registered with the shell. Triggering it is then
        // how a clerk would open the window.
        QVERIFY(entrada && mdi.registrada(menu));
        entrada->trigger();
        FrmCatalogo* frm = abierta(mdi, objeto);
        QVERIFY(frm);
        QCOMPARE(frm->objectName(), objeto);
        // Expected rows come from the window's own query over the same database, so grid and box
        // contents can be compared cell by cell.
        const db::RowSet filas = fx.db().rows(u(e.fuente));
        const int n = filas.size();
        // At least three rows are needed so searches can filter and the emptying probe can find a
        // second match that is not the last row.
        QVERIFY(n >= 3);
        for (const CajaEsperada& c : e.datos)
            QVERIFY2(filas.column(u(c.columna)) >= 0, c.columna);
        QCOMPARE(frm->navegador().total(), n);
        // The title starts at "Registro: 1" because the first row is current right after opening.
        QCOMPARE(frm->windowTitle(), e.posicionEnTitulo ? QStringLiteral("%1.  Registro: 1 de %2").arg(u(e.titulo)).arg(n)
                                                        : u(e.titulo));
        auto* tab = frm->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QVERIFY(tab);
        QCOMPARE(tab->tabText(0), u(e.pestana));
        auto* tituloGrid = frm->findChild<QLabel*>(QStringLiteral("dbgDatos_titulo"));
        // A missing label reads as an empty string. That is what entries with an empty tituloGrid
        // expect.
        QCOMPARE(tituloGrid ? tituloGrid->text() : QString(), u(e.tituloGrid));
        QVERIFY(frm->findChild<QWidget*>(QStringLiteral("fraBuscar")));
        QVERIFY(frm->findChild<QWidget*>(QStringLiteral("tbrDatos")));

        // The grid: its captions, and under each the column the window names, row by row.
        QTableView* grid = frm->grid();
        QStringList titulos;
        for (const ColumnaEsperada& c : e.grid)
            titulos << u(c.titulo);
        // Comparing the captions first also proves that the visible column count equals
        // e.grid.size(), which the indexed loop below relies on.
        QCOMPARE(encabezados(grid), titulos);
        const QList<int> visibles = columnasVisibles(grid);
        QCOMPARE(grid->model()->rowCount(), n);
        for (qsizetype j = 0; j < visibles.size(); ++j) {
            const QString columna = u(e.grid[size_t(j)].columna);
            QVERIFY2(filas.column(columna) >= 0, qPrintable(columna));
            for (int f = 0; f < n; ++f)
                QCOMPARE(grid->model()->index(f, visibles[j]).data().toString(), filas.text(f, columna));
        }

        // Each data box, under its label, shows its column of whichever row is chosen.
        for (const CajaEsperada& c : e.datos) {
            // Boxes with an empty etiqueta have no label of their own and are only checked for
            // content.
            if (!*c.etiqueta)
                continue;
            QLabel* l = etiquetaDe(frm, c.indice);
            QVERIFY2(l, c.columna);
            QCOMPARE(l->text(), u(c.etiqueta));
        }
        for (int f = 0; f < n; ++f) {
            // Picks row f by clicking its first visible cell. visibles.value(0) falls back to
            // column 0 if nothing is visible.
            grid->setCurrentIndex(grid->model()->index(f, visibles.value(0)));
            // Without a filter, the navigator's source row must follow the grid selection one to
            // one.
            QCOMPARE(frm->navegador().actualOrigen(), f);
            for (const CajaEsperada& c : e.datos)
                QCOMPARE(textoCaja(frm->findChild<QWidget*>(QStringLiteral("txtDatos_%1").arg(c.indice))),
                         filas.text(f, u(c.columna)));
        }
        frm->pulsa(1);

        // Each search box finds by its column, from the start or anywhere in it.
        for (const BusquedaEsperada& b : e.busqueda) {
            ui::CampoTexto* caja = frm->caja(b.indice);
            QVERIFY2(caja, b.columna);
            const QString columna = u(b.columna);
            QString texto;
            // Takes the search text from the last row that yields one, searching backwards. The
            // length is capped at the box's maxLength so the whole text is accepted when typed.
            // For a prefix box with maxLength 2 and a last value "09", the text is "09".
            for (int f = n - 1; f >= 0 && texto.isEmpty(); --f)
                texto = textoParaBuscar(filas.value(f, columna), b.contiene, caja->maxLength());
            QVERIFY2(!texto.isEmpty(), b.columna);
            // The prediction uses the same folding as the window is expected to use, so "igu"
            // typed into a name box predicts every row whose folded name contains "IGU".
            const QList<int> esperadas = coincidencias(filas, columna, texto, b.contiene);
            caja->setFocus();
            test::teclea(caja, texto);
            QCOMPARE(caja->text(), texto);
            QCOMPARE(visiblesDe(frm->navegador()), esperadas);
            // After a search, the first matching row becomes current.
            QCOMPARE(frm->navegador().actualOrigen(), esperadas.front());
            // A search that finds rows shows no message.
            QCOMPARE(p.mensajes().size(), 0);
            // Refrescar: every row, the first current.
            frm->pulsa(7);
            QCOMPARE(frm->navegador().cuenta(), n);
            QCOMPARE(frm->navegador().actual(), 0);
            QCOMPARE(caja->text(), e.limpiaCajas ? QString() : texto);
            // Emptied and refreshed again, because a window with limpiaCajas false still holds the
            // text after the first Refrescar. The next box must start from an unfiltered window.
            vacia(caja);
            frm->pulsa(7);
        }

        // The row current once a search is undone by emptying its box: the
        // search starts on the last row, and the second match is current when
        // the box is emptied.
        const Prueba prueba = pruebaDeVaciado(e, filas);
        QVERIFY2(prueba.caja >= 0, "no search text finds two rows");
        ui::CampoTexto* caja = frm->caja(prueba.caja);
        // Moves to the last row first. That row is what TrasVaciar::InicioBusqueda expects to see
        // again.
        frm->pulsa(4);
        QCOMPARE(frm->navegador().actualOrigen(), n - 1);
        caja->setFocus();
        test::teclea(caja, prueba.texto);
        QCOMPARE(visiblesDe(frm->navegador()), prueba.filas);
        // Steps to the next visible row, the second match, which TrasVaciar::Actual and
        // TrasVaciar::SigueFiltrada expect to stay current.
        frm->pulsa(3);
        QCOMPARE(frm->navegador().actualOrigen(), prueba.filas[1]);
        vacia(caja);
        switch (e.trasVaciar) {
        case TrasVaciar::Primera:
            QCOMPARE(frm->navegador().cuenta(), n);
            QCOMPARE(frm->navegador().actualOrigen(), 0);
            break;
        case TrasVaciar::InicioBusqueda:
            QCOMPARE(frm->navegador().cuenta(), n);
            QCOMPARE(frm->navegador().actualOrigen(), n - 1);
            break;
        case TrasVaciar::Actual:
            QCOMPARE(frm->navegador().cuenta(), n);
            QCOMPARE(frm->navegador().actualOrigen(), prueba.filas[1]);
            break;
        case TrasVaciar::SigueFiltrada:
            QCOMPARE(visiblesDe(frm->navegador()), prueba.filas);
            QCOMPARE(frm->navegador().actualOrigen(), prueba.filas[1]);
            break;
        }
        QCOMPARE(p.mensajes().size(), 0);
        // Refrescar clears whatever filter TrasVaciar::SigueFiltrada left, before the no-match
        // check.
        frm->pulsa(7);

        // A text that matches nothing: the message, every row, the row current before.
        const BusquedaEsperada& primera = e.busqueda.front();
        caja = frm->caja(primera.indice);
        QString nada;
        // Tries each candidate character in turn, repeated to at most three characters or the
        // box's maxLength. It keeps the first text that the first search box's column cannot
        // match.
        for (QChar c : QStringLiteral("ZQ9XW8")) {
            const QString t(std::min(caja->maxLength(), 3), c);
            if (coincidencias(filas, u(primera.columna), t, primera.contiene).isEmpty()) {
                nada = t;
                break;
            }
        }
        QVERIFY(!nada.isEmpty());
        // Starts from the last row, so "the row current before" differs from the first row and a
        // reset to row 0 would fail the check.
        frm->pulsa(4);
        const int antes = frm->navegador().actualOrigen();
        caja->setFocus();
        // The whole text is set at once and the edit signal is sent by hand. The search then sees
        // the full non-matching text and not each prefix typed on the way.
        caja->setText(nada);
        Q_EMIT caja->textEdited(nada);
        // Exactly one message: the no-match notice, with the window's own text and title.
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(p.mensajes().front().texto, u(e.sinCoincidencias));
        QCOMPARE(p.mensajes().front().titulo, u(e.tituloMensajes));
        // A failed search leaves every row listed and does not move the current row.
        QCOMPARE(frm->navegador().cuenta(), n);
        QCOMPARE(frm->navegador().actualOrigen(), antes);
        QCOMPARE(caja->text(), e.limpiaCajas ? QString() : nada);
        QCOMPARE(fx.estado().mensaje(), QString()); // never "No hay registros para buscar"

        // Imprimir reaches its listing, or nothing.
        frm->pulsa(12);
        QCOMPARE(captura.veces, *e.plantilla ? 1 : 0);
        if (*e.plantilla)
            QCOMPARE(captura.plantilla, u(e.plantilla));

        // Button 13 closes the window. QTRY_VERIFY polls, because the window may only go away once
        // the event loop has run.
        frm->pulsa(13);
        QTRY_VERIFY(!abierta(mdi, objeto));
    }

    // Catalogues opened from the menu that are not checked cell by cell here. Each row gives the
    // menu entry, the object name and the start of the title.
    void editablesYListaDesdeElMenu_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("objeto");
        QTest::addColumn<QString>("titulo");
        QTest::addRow("grupos de edad") << "mnuCat_11" << "frmCatGpoEdad" << "Catálogo de Grupos de Edad";
        QTest::addRow("lista detallada") << "mnuCat_13" << "frmCatListaDetallada" << "Lista Detallada";
        QTest::addRow("medicos") << "mnuCat_21" << "frmMedicos" << "Catálogo de Médicos";
    }
    void editablesYListaDesdeElMenu()
    {
        QFETCH(QString, menu);
        QFETCH(QString, objeto);
        QFETCH(QString, titulo);
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        QVERIFY(mdi.registrada(menu));
        mdi.entrada(menu)->trigger();
        QWidget* w = mdi.ventanaUnica(objeto);
        QVERIFY(w);
        // Only the start of the title is compared, so any suffix after the catalogue name is
        // allowed.
        QVERIFY(w->windowTitle().startsWith(titulo));
        // Choosing the entry again must bring back the same window, with no second sub-window and
        // no message.
        mdi.entrada(menu)->trigger();
        QCOMPARE(mdi.ventanaUnica(objeto), w);
        QCOMPARE(p.mensajes().size(), 0);
        QCOMPARE(mdi.area()->subWindowList().size(), 1);
    }

    void tablaFaltanteNoAbreVentana()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.entrada(QStringLiteral("mnuCat_1"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatJurisd"));
        QVERIFY(frm);
        // Row count while the table still exists, kept to show that a failed reread leaves the
        // open window alone.
        const int total = frm->navegador().total();
        fx.db().exec(QStringLiteral("DROP TABLE CATJURISD"));
        mdi.entrada(QStringLiteral("mnuCat_1"))->trigger();
        // With the table dropped, choosing the catalogue again reports one message. It names the
        // failing table after the fixed prefix.
        QCOMPARE(p.mensajes().size(), 1);
        QVERIFY(p.mensajes().front().texto.startsWith(QStringLiteral("No se pudo leer el catálogo: ")));
        QVERIFY(p.mensajes().front().texto.contains(QStringLiteral("CATJURISD")));
        QCOMPARE(frm->navegador().total(), total); // the open window keeps its rows
        // No busy cursor may stay pushed after the failed read.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        fx.db().exec(QStringLiteral("DROP TABLE CATESTADOS"));
        // Clears the recorded messages, so the next count covers only the second catalogue.
        p.limpia();
        mdi.entrada(QStringLiteral("mnuCat_0"))->trigger();
        // A catalogue whose table is already gone when first chosen opens no window at all.
        QVERIFY(!abierta(mdi, QStringLiteral("frmCatEstados")));
        QCOMPARE(p.mensajes().size(), 1);
    }

    void volverAElegirRelee()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.entrada(QStringLiteral("mnuCat_2"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatMpos"));
        // Filters the municipalities window, so rereading it can be seen to drop the filter.
        test::teclea(frm->caja(4), QStringLiteral("3"));
        QVERIFY(frm->navegador().filtrado());
        // Adds a row after opening, so the reread can be seen in the total.
        fx.db().exec(QStringLiteral("INSERT INTO CATMPO (EDO, JUR, MPO, DESCRIP) VALUES ('99','01','001','NUEVO')"));
        mdi.entrada(QStringLiteral("mnuCat_2"))->trigger();
        // Choosing the open catalogue again keeps the same window but rereads its rows. The filter
        // is cleared, the box emptied, and the first row made current.
        QCOMPARE(abierta(mdi, QStringLiteral("frmCatMpos")), frm);
        QVERIFY(!frm->navegador().filtrado());
        QCOMPARE(frm->caja(4)->text(), QString());
        QCOMPARE(frm->navegador().actual(), 0);
        // The total must match the table as it is now, including the inserted row.
        QCOMPARE(frm->navegador().total(), fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM CATMPO")).toInt());

        // The establishments only come forward, filter and all.
        mdi.entrada(QStringLiteral("mnuCat_22"))->trigger();
        FrmCatalogo* novek = abierta(mdi, QStringLiteral("frmCatNOVEK"));
        test::teclea(novek->caja(16), QStringLiteral("3"));
        QVERIFY(novek->navegador().filtrado());
        mdi.entrada(QStringLiteral("mnuCat_22"))->trigger();
        QVERIFY(novek->navegador().filtrado());
        QCOMPARE(novek->caja(16)->text(), QStringLiteral("3"));
    }

    // An empty LISTACINCO table opens a window whose first four buttons are disabled while
    // Refrescar (7) stays enabled. After a row is added and the catalogue is chosen again, the
    // four buttons come back on.
    void botonesSiguenLasFilas()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        fx.db().exec(QStringLiteral("DELETE FROM LISTACINCO"));
        mdi.entrada(QStringLiteral("mnuCat_15"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatLista5"));
        for (int i = 1; i <= 4; ++i)
            QVERIFY(!frm->barra()->habilitado(i));
        QVERIFY(frm->barra()->habilitado(7));
        // A search over no rows says there is nothing and leaves the window usable.
        test::teclea(frm->caja(2), QStringLiteral("1"));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(frm->caja(2)->text(), QString());
        fx.db().exec(QStringLiteral("INSERT INTO LISTACINCO (LISTA5, DESCRIP) VALUES ('001', 'UNO')"));
        mdi.entrada(QStringLiteral("mnuCat_15"))->trigger();
        for (int i = 1; i <= 4; ++i)
            QVERIFY(frm->barra()->habilitado(i));
    }

    // The Localidades window sends focus back to box 4 after a failed search and after a search
    // box is emptied. It keeps focus in a box that found rows.
    void localidadesFocoEnCaja4()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        mdi.show();
        mdi.entrada(QStringLiteral("mnuCat_3"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmCatLocalidades"));
        // Waits until the main window is active. Without that, focusWidget would not report the
        // window's focus and the focus checks would fail.
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        frm->caja(6)->setFocus();
        // "99" in box 6 is expected to match nothing in the fixture, so the one message counted
        // next is the no-match notice.
        frm->caja(6)->setText(QStringLiteral("99"));
        Q_EMIT frm->caja(6)->textEdited(QStringLiteral("99"));
        QCOMPARE(p.mensajes().size(), 1);
        QCOMPARE(QApplication::focusWidget(), frm->caja(4));
        frm->caja(7)->setFocus();
        test::teclea(frm->caja(7), QStringLiteral("SAN"));
        QVERIFY(frm->navegador().filtrado());
        QCOMPARE(QApplication::focusWidget(), frm->caja(7));
        // Moves off the first match, so keeping the current row after the box is emptied is more
        // than staying on row 0.
        frm->pulsa(3);
        const int fila = frm->navegador().actualOrigen();
        frm->caja(7)->selectAll();
        QTest::keyClick(frm->caja(7), Qt::Key_Backspace);
        QVERIFY(!frm->navegador().filtrado());
        // Emptying the box clears the filter but keeps the row current at that moment, the
        // TrasVaciar::Actual case.
        QCOMPARE(frm->navegador().actualOrigen(), fila);
        QCOMPARE(QApplication::focusWidget(), frm->caja(4));
    }

    void teclasYPegado()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        // Opens the states window on its own, outside the MDI shell, so key handling is tested
        // without the menu.
        catalogs::Anfitrion a = catalogs::anfitrionSuelto();
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatEstados(fx.estado(), p, a));
        QVERIFY(frm);
        ui::CampoTexto* clave = frm->caja(2);
        // Box 2 refuses "a" with a beep, so the box stays empty.
        test::teclea(clave, QStringLiteral("a"));
        QCOMPARE(clave->text(), QString());
        QCOMPARE(p.beeps(), 1);
        // Return in that box also beeps, a second time.
        QTest::keyClick(clave, Qt::Key_Return);
        QCOMPARE(p.beeps(), 2);
        // Pasted text keeps to the box's set: refused whole with a beep when a
        // character is outside it, upper-cased and searched for when not.
        ui::CampoTexto* desc = frm->caja(3);
        desc->setFocus();
        // The apostrophe, percent and underscore put this text outside the box's allowed
        // characters. The whole paste is refused and the box stays empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("san'%_ mi"));
        QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desc->text(), QString());
        QCOMPARE(p.beeps(), 3);
        QGuiApplication::clipboard()->setText(QStringLiteral("san mi"));
        QTest::keyClick(desc, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(desc->text(), QStringLiteral("SAN MI"));
        // "SAN MI" is searched as typed, and exactly one state in the fixture matches it.
        QCOMPARE(frm->navegador().cuenta(), 1);
        frm->pulsa(13);
    }

    // Each row names a catalogue, a box and the text typed into it. It also gives an SQL condition
    // over the window's statement, with one bound value, that counts the rows the search must
    // leave.
    void textosDeLasCajas_data()
    {
        QTest::addColumn<Catalogo>("id");
        QTest::addColumn<int>("caja");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("condicion"); // over the window's statement, one bound value
        QTest::addColumn<QString>("valor");
        // Typing "05" must find the rows whose EDAD_II begins with "5". Of the rows inserted
        // below, 9991 (5) and 9992 (55) qualify, and 9993 (15) does not.
        QTest::addRow("edad inicial 05") << Catalogo::ProdMed << 19 << "05" << "EDAD_II LIKE ? || '%'" << "5";
        QTest::addRow("edad final 05") << Catalogo::ProdMed << 21 << "05" << "EDAD_FF LIKE ? || '%'" << "5";
        // Medication codes are searched anywhere in the code. "12" finds 00123 and 12000 but not
        // 10200.
        QTest::addRow("medicamento 12") << Catalogo::Medicamentos << 2 << "12" << "IdMedicamento LIKE '%' || ? || '%'" << "12";
        // instr compares the character literally. The typed apostrophe, percent and underscore
        // must each find only rows that really contain that character.
        QTest::addRow("apostrofo") << Catalogo::PrincCausas << 4 << "'" << "instr(DESCRIP, ?) > 0" << "'";
        QTest::addRow("porcentaje") << Catalogo::PrincCausas << 4 << "%" << "instr(DESCRIP, ?) > 0" << "%";
        QTest::addRow("guion bajo") << Catalogo::PrincCausas << 4 << "_" << "instr(DESCRIP, ?) > 0" << "_";
    }
    void textosDeLasCajas()
    {
        QFETCH(Catalogo, id);
        QFETCH(int, caja);
        QFETCH(QString, texto);
        QFETCH(QString, condicion);
        QFETCH(QString, valor);
        test::Fixture fx;
        ScriptedPrompter p;
        // Literal characters must find only their own rows.
        fx.db().exec(QStringLiteral("INSERT INTO PRINCAU (PRINCIPAL, DESCRIP, CIE10) VALUES ('Z1', 'CIEN % O''NEIL', 'X'), ('Z2', 'A_B', 'Y')"));
        // Ages as numbers, with starts chosen so that 5 and 55 begin with "5" and 15 does not, for
        // both age columns.
        fx.db().exec(QStringLiteral("INSERT INTO CATCIE9MC (CVE_PROC, CAPITULO, DESCRIP, EDAD_I, EDAD_F) VALUES "
                                    "('9991', '99', 'UNO', 5, 50), ('9992', '99', 'DOS', 55, 5), ('9993', '99', 'TRES', 15, 15)"));
        // INSERT OR REPLACE makes these codes exist even if the fixture already has them.
        fx.db().exec(QStringLiteral("INSERT OR REPLACE INTO CatMedicamento (IdMedicamento, DESCRIP) VALUES "
                                    "('00123', 'A'), ('12000', 'B'), ('10200', 'C')"));
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatalogo(id, fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // Wraps the catalogue's configured statement as a subquery and binds the row's value. The
        // expected count then follows the same columns as the window.
        const int esperadas = fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) WHERE %2")
                                                 .arg(catalogs::configuracion(id).sentencia, condicion), {valor}).toInt();
        // At least one row must qualify, or the comparison below would pass for a search that
        // never ran.
        QVERIFY(esperadas > 0);
        test::teclea(frm->caja(caja), texto);
        // The box must keep the text as typed, so the leading zero and the SQL wildcard characters
        // are not dropped.
        QCOMPARE(frm->caja(caja)->text(), texto);
        QCOMPARE(frm->navegador().cuenta(), esperadas);
        QCOMPARE(p.mensajes().size(), 0);
        frm->close();
    }

    // The NOVEK title follows the position within the filtered rows. Emptying a box by hand leaves
    // the filter in place. Esc in the grid closes the window.
    void novekTituloYEscEnGrid()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatNOVEK(fx.estado(), p, catalogs::anfitrionSuelto()));
        const int total = frm->navegador().total();
        // Box 24 is the contains search over DescUnidad, so "hospital" matches units with that
        // word anywhere in the name.
        test::teclea(frm->caja(24), QStringLiteral("hospital"));
        const int n = frm->navegador().cuenta();
        QVERIFY(n < total);
        // n is the filtered count, so the title counts within the search result and not the whole
        // catalogue.
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de NOVEK.  Registro: 1 de %1").arg(n));
        frm->pulsa(3);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Catálogo de NOVEK.  Registro: 2 de %1").arg(n));
        // Emptying a box by hand keeps the filter.
        frm->caja(24)->selectAll();
        QTest::keyClick(frm->caja(24), Qt::Key_Backspace);
        QCOMPARE(frm->navegador().cuenta(), n);
        // Tracks the window through Esc. QPointer becomes null once the window is deleted.
        QPointer<QWidget> vigia(frm);
        QTest::keyClick(frm->grid(), Qt::Key_Escape);
        QTRY_VERIFY(!vigia);
    }

    // A code column is as wide as its widest code, whatever width it was
    // laid out with; a long name still cuts, with its whole text as tooltip.
    void clavesEnteras()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        // A code of wide letters followed by digits, inserted with a 120-character unit name. The
        // code column must fit the code whole while the name column stays narrower than its text.
        const QString ancha = QStringLiteral("WMWMW000000");
        fx.db().exec(QStringLiteral("INSERT INTO CATNOVEK (NOVEK, DESCUNIDAD, CEDOCVE) VALUES (?, ?, '36')"),
                     {ancha, QString(120, QLatin1Char('H'))});
        auto* frm = qobject_cast<FrmCatalogo*>(catalogs::MuestraCatNOVEK(fx.estado(), p, catalogs::anfitrionSuelto()));
        QVERIFY(frm);
        // Closes the window when the slot ends, including an early return from a failed QVERIFY.
        const auto cierra = qScopeGuard([frm] { frm->close(); });
        QTableView* g = frm->grid();
        // The first column on screen must be the NOVEK code.
        const int col = g->horizontalHeader()->logicalIndex(0);
        QCOMPARE(g->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("NOVEK"));
        QVERIFY(g->columnWidth(col) > g->fontMetrics().horizontalAdvance(ancha));
        // Makes the inserted row current, so its cell can be read through the model.
        QVERIFY(frm->navegador().irALlave({ancha}));
        const int fila = frm->navegador().actual();
        // Visual position 9 is the Unidad column in the NOVEK grid captions.
        const int unidad = g->horizontalHeader()->logicalIndex(9);
        QVERIFY(g->columnWidth(unidad) < g->fontMetrics().horizontalAdvance(QString(120, QLatin1Char('H'))));
        // The cut-off name still shows in full as the cell's tooltip.
        QCOMPARE(g->model()->index(fila, unidad).data(Qt::ToolTipRole).toString(), QString(120, QLatin1Char('H')));
    }

    // A small main window holds a large catalogue window. The sub-window keeps its larger width
    // and is placed at the left edge, with a top edge that is never negative.
    void ventanaGrandeEnCero()
    {
        test::Fixture fx;
        ScriptedPrompter p;
        shell::MdiPrincipal mdi(fx.estado(), p);
        shell::enlazaSubsistemas(mdi);
        // 500 by 400 makes the viewport narrower than the Lista Telvana window.
        mdi.resize(500, 400);
        mdi.show();
        mdi.entrada(QStringLiteral("mnuCat_16"))->trigger();
        FrmCatalogo* frm = abierta(mdi, QStringLiteral("frmListaQZ"));
        QWidget* marco = frm->parentWidget();
        QVERIFY(marco->width() > mdi.area()->viewport()->width());
        QCOMPARE(marco->pos().x(), 0);
        QVERIFY(marco->pos().y() >= 0);
    }
};

// Creates the application and runs every private slot of the test class in declaration order.
QTEST_MAIN(TstFrmCatalogo)
#include "tst_frm_catalogo.moc"
