// The report rules without windows: the option checks, the headings, the
// selection into work tables and the age and sex columns.

#include "fixture.h"
#include "support_hojas.h"

#include "db/database.h"
#include "reports/edades.h"
#include "reports/encabezados.h"
#include "reports/opciones.h"
#include "reports/seleccion.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace vel;
using namespace vel::reports;
using test::kU1;
using test::kU2;
using test::kUP;
using test::kUQ;

// Registers the window, choices and selection-extra types with Qt's metatype system, so QTest data
// columns can hold them by value and QFETCH can read them back.
Q_DECLARE_METATYPE(vel::reports::VentanaReporte)
Q_DECLARE_METATYPE(vel::reports::Elecciones)
Q_DECLARE_METATYPE(vel::reports::ExtrasSeleccion)

namespace {

// Each value spoils the accepted base options in one way, so a rejection can be traced to that
// single change. The data rows store it as an int and validaOpciones casts it back to Cambio.
enum Cambio { Ninguno, SinUnidades, SinDerechos, SinGrupos, FiltrosSinUnidades, ComboAjeno, ComboMinusculas, ComboRaro };

// Builds options that every window accepts: both dates are blank masks, two units, two
// entitlements and one age group are all marked with their "all" flags set, and the combo key list
// holds kU1 and kU2. Rows then override the dates or apply one Cambio.
OpcionesPanel opcionesBase(VentanaReporte v)
{
    OpcionesPanel op;
    op.ventana = v;
    op.fechaIni = QStringLiteral("__/__/____");
    op.fechaFin = QStringLiteral("__/__/____");
    op.unidades = {{kU1, QStringLiteral("UNO"), true}, {kU2, QStringLiteral("DOS"), true}};
    op.todasUnidades = true;
    op.clavesCombo = {kU1, kU2};
    op.derechos = {{QStringLiteral("1"), QStringLiteral("IMSS"), true}, {QStringLiteral("2"), QStringLiteral("ISSSTE"), true}};
    op.todosDerechos = true;
    op.grupos = {{QStringLiteral("G"), 3, 1, 3, 4, true}};
    op.todosGrupos = true;
    return op;
}

// Clearing a list unmarks every item and also drops the matching "all" flag, so the options look
// as if nothing at all was ticked.
void aplica(OpcionesPanel& op, Cambio c)
{
    switch (c) {
    case Ninguno:
        break;
    case SinUnidades:
        for (auto& u : op.unidades)
            u.marcada = false;
        op.todasUnidades = false;
        break;
    case SinDerechos:
        for (auto& d : op.derechos)
            d.marcada = false;
        op.todosDerechos = false;
        break;
    case SinGrupos:
        for (auto& g : op.grupos)
            g.marcada = false;
        op.todosGrupos = false;
        break;
    // Reuses SinUnidades and then turns porUnidad off. The expected rows show that ListaDet and
    // ListaQZ then accept the empty unit list, while ProcMed still refuses it with kUnidade.
    case FiltrosSinUnidades:
        aplica(op, SinUnidades);
        op.porUnidad = false;
        break;
    // The combo cases set free text. ComboAjeno uses a key that is not in clavesCombo.
    // ComboMinusculas uses a lower-case form that must resolve to kU1. ComboRaro uses a quote and
    // SQL wildcard characters, which must be refused rather than matched as a pattern.
    case ComboAjeno:
        op.combo = QStringLiteral("XXSSA000001  OTRA");
        break;
    case ComboMinusculas:
        op.combo = QStringLiteral("dvssa000020  cualquier texto");
        break;
    case ComboRaro:
        op.combo = QStringLiteral("O'X%_");
        break;
    }
}

// The expected rejection texts are compared exactly, trailing dots included. kUnidade differs from
// kUnidad and is the text the ProcMed rows expect.
const QString kUnidad = QStringLiteral("Debe seleccionar al menos una Unidad Médica, verifique por favor.....");
const QString kUnidade = QStringLiteral("Debe seleccionar al menos una Unidade Médica.....");
const QString kDerecho = QStringLiteral("Debe seleccionar al menos una Derechohabiencia.....");
const QString kGrupo = QStringLiteral("Debe seleccionar al menos un Grupo de Edad.....");
const QString kCombo = QStringLiteral("La Unidad Médica no se encuentra en la lista, verifique por favor.....");
const QString kIni = QStringLiteral("Fecha de Inicio invalida, verifique por favor.....");
const QString kFin = QStringLiteral("Fecha de Fin invalida, verifique por favor.....");
const QString kOrden = QStringLiteral("La Fecha Inicial no puede ser mayor a la Fecha Final....");
// kNoEsFecha is not a rejection. It is the text the date check prompts on its own, seen through
// the ScriptedPrompter, before the validation refuses the field.
const QString kNoEsFecha = QStringLiteral("Fecha invalida, verifique por favor.....");

// Gathers column col of every row as text, in row order. tablasDePaso uses it to list table names
// read from sqlite_master.
QStringList claves(const db::RowSet& r, int col = 0)
{
    QStringList l;
    for (int i = 0; i < r.size(); ++i)
        l << r.text(i, col);
    return l;
}

} // namespace

// Exercises the report rules with no window shown: option validation, resolving the combo's unit,
// heading texts, selecting sheets into temporary work tables, and mapping an age to its column.
class TstReglas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test function, preparing the shared environment that the fixtures rely
    // on.
    void initTestCase() { test::preparaEntorno(); }

    // --- checks -------------------------------------------------------------

    void validaOpciones_data()
    {
        QTest::addColumn<VentanaReporte>("ventana");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        // The Cambio to apply, stored as an int.
        QTest::addColumn<int>("cambio");
        QTest::addColumn<QString>("previo");   // the date check's own message
        // An empty mensaje means the options must be accepted. Otherwise mensaje is the rejection
        // text, titulo the dialog title, and foco the name of the widget that should get focus.
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("foco");

        const QString vacia = QStringLiteral("__/__/____");
        const QString app = QStringLiteral("VELMORIAS");
        const QString vf = QStringLiteral("Valida Fecha");
        // Both limits are relative to today. 1 January of next year is accepted as an end date,
        // and 1 January of the year after is refused, so these rows stay valid in whatever year
        // the test runs.
        const QString siguiente = QStringLiteral("01/01/%1").arg(QDate::currentDate().year() + 1);
        const QString pasado = QStringLiteral("01/01/%1").arg(QDate::currentDate().year() + 2);
        using V = VentanaReporte;
        const struct {
            const char* nombre;
            V v;
        } ventanas[] = {{"ListaDet", V::ListaDet},       {"Validacion", V::Validacion}, {"ProcMed", V::ProcMed},
                        {"ListaQZ", V::ListaQZ},         {"PantallaDos", V::PantallaDos},
                        {"PrinCausas", V::PrinCausas},   {"PantallaUno", V::PantallaUno}};
        for (const auto& w : ventanas) {
            // Names each row "<window> <case>", so every date case below runs once for each of the
            // seven windows.
            auto fila = [&](const char* caso) -> QTestData& { return QTest::addRow("%s %s", w.nombre, caso); };
            fila("defaults") << w.v << vacia << vacia << int(Ninguno) << "" << "" << "" << "";
            fila("same day") << w.v << "15/03/2004" << "15/03/2004" << int(Ninguno) << "" << "" << "" << "";
            // Reversed dates fail the order check under the application title. Malformed dates
            // instead use the "Valida Fecha" title and focus the field that failed.
            fila("reversed") << w.v << "16/03/2004" << "15/03/2004" << int(Ninguno) << "" << kOrden << app
                             << "mskFechaIni";
            fila("half typed") << w.v << "12/03/____" << vacia << int(Ninguno) << "" << kIni << vf << "mskFechaIni";
            // 29/02/2003 is not a real date. The date check prompts kNoEsFecha itself, then the
            // end date is refused. 2004 is a leap year, so the same day passes as a start date.
            fila("29/02 common year") << w.v << vacia << "29/02/2003" << int(Ninguno) << kNoEsFecha << kFin << vf
                                      << "mskFechaFin";
            fila("29/02 leap year") << w.v << "29/02/2004" << vacia << int(Ninguno) << "" << "" << "" << "";
            // 01/01/1899 is refused and 01/01/2021 is accepted, which brackets the earliest start
            // year the check allows.
            fila("1899") << w.v << "01/01/1899" << vacia << int(Ninguno) << "" << kIni << vf << "mskFechaIni";
            fila("2021 accepted") << w.v << "01/01/2021" << vacia << int(Ninguno) << "" << "" << "" << "";
            fila("next year") << w.v << vacia << siguiente << int(Ninguno) << "" << "" << "" << "";
            fila("year after next") << w.v << vacia << pasado << int(Ninguno) << "" << kFin << vf << "mskFechaFin";
        }
        // The lists, window by window, in each window's order.
        QTest::addRow("ListaDet no units") << V::ListaDet << vacia << vacia << int(SinUnidades) << "" << kUnidad << app
                                           << "lstUnidades";
        QTest::addRow("ListaDet no entitlement") << V::ListaDet << vacia << vacia << int(SinDerechos) << "" << kDerecho
                                                 << app << "lstDerechohabiencia";
        // With porUnidad off, ListaDet no longer needs a unit, unlike ProcMed two rows below.
        QTest::addRow("ListaDet filtros no units") << V::ListaDet << vacia << vacia << int(FiltrosSinUnidades) << ""
                                                   << "" << "" << "";
        QTest::addRow("ProcMed filtros no units") << V::ProcMed << vacia << vacia << int(FiltrosSinUnidades) << ""
                                                  << kUnidade << app << "lstUnidades";
        QTest::addRow("ProcMed no entitlement") << V::ProcMed << vacia << vacia << int(SinDerechos) << "" << kDerecho
                                                << app << "lstDerechohabiencia";
        QTest::addRow("ListaQZ no units") << V::ListaQZ << vacia << vacia << int(SinUnidades) << "" << kUnidad << app
                                          << "lstUnidades";
        QTest::addRow("ListaQZ filtros") << V::ListaQZ << vacia << vacia << int(FiltrosSinUnidades) << "" << "" << ""
                                         << "";
        QTest::addRow("ListaQZ no entitlement") << V::ListaQZ << vacia << vacia << int(SinDerechos) << "" << kDerecho
                                                << app << "lstDerechohabiencia";
        // The group check exists only in the windows that list age groups. It focuses
        // lstGpoEdades.
        QTest::addRow("PantallaDos no group") << V::PantallaDos << vacia << vacia << int(SinGrupos) << "" << kGrupo
                                              << app << "lstGpoEdades";
        QTest::addRow("PrinCausas no group") << V::PrinCausas << vacia << vacia << int(SinGrupos) << "" << kGrupo
                                             << app << "lstGpoEdades";
        QTest::addRow("PrinCausas no entitlement") << V::PrinCausas << vacia << vacia << int(SinDerechos) << ""
                                                   << kDerecho << app << "lstDerechohabiencia";
        QTest::addRow("PantallaUno no entitlement") << V::PantallaUno << vacia << vacia << int(SinDerechos) << ""
                                                    << kDerecho << app << "lstDerechohabiencia";
        // Validacion and PantallaUno look the typed combo text up in clavesCombo and focus
        // cboNovek when it is missing. A quote or percent sign must give the same refusal, not a
        // match or an error.
        QTest::addRow("Validacion unlisted unit") << V::Validacion << vacia << vacia << int(ComboAjeno) << "" << kCombo
                                                  << app << "cboNovek";
        QTest::addRow("Validacion quote percent") << V::Validacion << vacia << vacia << int(ComboRaro) << "" << kCombo
                                                  << app << "cboNovek";
        // Lower case is accepted here; validaOpciones also checks that the key resolves to kU1.
        QTest::addRow("Validacion lower case key") << V::Validacion << vacia << vacia << int(ComboMinusculas) << ""
                                                   << "" << "" << "";
        QTest::addRow("PantallaUno unlisted unit") << V::PantallaUno << vacia << vacia << int(ComboAjeno) << ""
                                                   << kCombo << app << "cboNovek";
    }
    void validaOpciones()
    {
        QFETCH(VentanaReporte, ventana);
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(int, cambio);
        QFETCH(QString, previo);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        QFETCH(QString, foco);

        // Starts from the accepted base, then overrides the dates and applies one change, so any
        // rejection belongs to this row's edit.
        OpcionesPanel op = opcionesBase(ventana);
        op.fechaIni = ini;
        op.fechaFin = fin;
        aplica(op, Cambio(cambio));
        // The scripted prompter records every text shown to the user. Only the date check's own
        // message may appear there. The rejection itself comes back in r.rechazo and is never
        // prompted.
        ui::ScriptedPrompter p;
        const ResultadoValidacion r = ValidaOpciones(op, p);
        // previo empty means nothing was prompted at all.
        QCOMPARE(p.textos(), previo.isEmpty() ? QStringList() : QStringList{previo});
        QCOMPARE(r.ok, mensaje.isEmpty());
        QCOMPARE(r.rechazo.mensaje, mensaje);
        QCOMPARE(r.rechazo.titulo, titulo);
        QCOMPARE(r.rechazo.foco, foco);
        // Only the lower-case row checks which key was resolved, since it is the one accepted row
        // whose text differs from the key.
        if (cambio == ComboMinusculas)
            QCOMPARE(r.elecciones.unidadCombo, kU1);
    }

    // The combo's unit: an item chosen from the list by its key, a typed text
    // by the part before its first double blank or as a whole.
    void unidadDelCombo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("elegida"); // the key of the listed item the combo shows
        QTest::addColumn<QString>("clave");   // "" = refused
        // kUP followed by a double blank and a name, the same form that listed items show in the
        // combo.
        const QString privado = kUP + QStringLiteral("  UNIDADES MÉDICAS PRIVADAS");
        QTest::addRow("short key chosen") << privado << kUP << kUP;
        // With nothing chosen from the list, the typed text is matched instead. Case and
        // surrounding blanks are ignored, and only the part before the first double blank counts,
        // so a different name after it still resolves to kUP.
        QTest::addRow("short key typed as its item") << privado << "" << kUP;
        QTest::addRow("short key typed alone") << "privado" << "" << kUP;
        QTest::addRow("short key typed with blanks") << "  Privado   " << "" << kUP;
        QTest::addRow("short key typed, other name") << "PRIVADO  otro nombre" << "" << kUP;
        QTest::addRow("11-character key chosen") << kU1 + QStringLiteral("  HOSPITAL") << kU1 << kU1;
        QTest::addRow("11-character key typed with name") << "dvssa000020  hospital" << "" << kU1;
        QTest::addRow("11-character key typed alone") << "dvssa000020" << "" << kU1;
        // A single blank does not split key from name, so "PRIVADO UNIDADES" is taken whole and
        // fails. Neither a prefix ("PRIVAD") nor a key followed by an extra letter matches.
        QTest::addRow("key and name with one blank") << "PRIVADO UNIDADES" << "" << "";
        QTest::addRow("part of a key") << "PRIVAD" << "" << "";
        QTest::addRow("key run into a letter") << "DVSSA000020X  HOSPITAL" << "" << "";
        QTest::addRow("unlisted key") << "XXSSA000001  OTRA" << "" << "";
    }
    void unidadDelCombo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, elegida);
        QFETCH(QString, clave);
        // Both combo windows must resolve the text alike. kUP is added to clavesCombo so the
        // short-key rows have a listed item to match.
        for (VentanaReporte v : {VentanaReporte::Validacion, VentanaReporte::PantallaUno}) {
            OpcionesPanel op = opcionesBase(v);
            op.clavesCombo = {kU1, kU2, kUP};
            op.combo = texto;
            op.claveElegida = elegida;
            ui::ScriptedPrompter p;
            const ResultadoValidacion r = ValidaOpciones(op, p);
            // Every refusal leaves unidadCombo empty and gives kCombo, whichever way the text
            // fails.
            QCOMPARE(r.ok, !clave.isEmpty());
            QCOMPARE(r.elecciones.unidadCombo, clave);
            if (!r.ok)
                QCOMPARE(r.rechazo.mensaje, kCombo);
        }
        // claveDeCombo is the text-only path. It is checked directly only for rows where no list
        // item was chosen, because a chosen item's key wins over the text.
        if (elegida.isEmpty())
            QCOMPARE(claveDeCombo(texto, {kU1, kU2, kUP}), clave);
    }

    // --- headings -----------------------------------------------------------

    void encabezados()
    {
        // The heading depends on which dates are present. With neither, the third argument is
        // returned unchanged. With one, it reads "Hasta el" or "A partir de". With both, it reads
        // "Del ... Al".
        QCOMPARE(Periodo({}, {}, QStringLiteral("2016")), QStringLiteral("2016"));
        QCOMPARE(Periodo({}, QStringLiteral("31/03/2016"), QStringLiteral("2016")), QStringLiteral("Hasta el: 31/03/2016"));
        QCOMPARE(Periodo(QStringLiteral("01/01/2016"), {}, QStringLiteral("2016")), QStringLiteral("A partir de: 01/01/2016"));
        QCOMPARE(Periodo(QStringLiteral("01/01/2016"), QStringLiteral("31/03/2016"), QStringLiteral("2016")),
                 QStringLiteral("Del: 01/01/2016 Al 31/03/2016"));

        // Builds n marked units with keys ABCDE000000, ABCDE000001 and so on, and mixed-case
        // names.
        auto unidades = [](int n) {
            QVector<ItemUnidad> v;
            for (int i = 0; i < n; ++i)
                v.append({QStringLiteral("ABCDE00000%1").arg(i), QStringLiteral("Hospital %1").arg(i), true});
            return v;
        };
        // With the all flag set, seven units give "TODAS", six give "Unidades : VARIAS", and five
        // are listed by key, joined by comma and blank. A single unit with the last flag false
        // gets its upper-cased name after a double blank. With the flag true it gets the key
        // alone.
        QCOMPARE(UnidadLista(unidades(7), true, 7, false), QStringLiteral("TODAS"));
        QCOMPARE(UnidadLista(unidades(6), true, 6, false), QStringLiteral("Unidades : VARIAS"));
        QCOMPARE(UnidadLista(unidades(5), true, 5, false),
                 QStringLiteral("ABCDE000000, ABCDE000001, ABCDE000002, ABCDE000003, ABCDE000004"));
        QCOMPARE(UnidadLista(unidades(1), false, 7, false), QStringLiteral("ABCDE000000  HOSPITAL 0"));
        QCOMPARE(UnidadLista(unidades(1), false, 7, true), QStringLiteral("ABCDE000000"));
        QCOMPARE(UnidadLista(unidades(2), false, 7, false), QStringLiteral("ABCDE000000, ABCDE000001"));
        QCOMPARE(UnidadLista({}, false, 0, false), QString());
        // Units chosen by location keys are not named, whatever the list shows.
        QCOMPARE(UnidadLista(unidades(2), false, 7, true, false), QString());
        // A combo text of blanks gives an empty heading. Otherwise the text is upper-cased as is.
        QCOMPARE(UnidadCombo(QStringLiteral("  ")), QString());
        QCOMPARE(UnidadCombo(QStringLiteral("dvssa000020  hospital")), QStringLiteral("DVSSA000020  HOSPITAL"));

        // Entitlements with lower-case names, which the heading prints upper-cased.
        auto derechos = [](int n) {
            QVector<ItemDerecho> v;
            const char* nombres[] = {"imss", "issste", "pemex", "sedena", "secmar", "estatal"};
            for (int i = 0; i < n; ++i)
                v.append({QString::number(i), QString::fromLatin1(nombres[i]), true});
            return v;
        };
        // The all flag wins even with only two items. Without it, six items give VARIAS, while
        // five are listed by name.
        QCOMPARE(Derechohabiencia(derechos(2), true), QStringLiteral("Derechohabiencia : TODAS"));
        QCOMPARE(Derechohabiencia(derechos(6), false), QStringLiteral("Derechohabiencia : VARIAS"));
        QCOMPARE(Derechohabiencia(derechos(5), false),
                 QStringLiteral("Derechohabiencia : IMSS, ISSSTE, PEMEX, SEDENA, SECMAR"));
        QCOMPARE(SexoEncabezado(Sexo::Todos), QStringLiteral("Sexo: TODOS"));
        QCOMPARE(SexoEncabezado(Sexo::NoEspecificado), QStringLiteral("Sexo: NO ESPECIFICADO"));
        QVector<ItemGrupoEdad> grupos(6, ItemGrupoEdad{QStringLiteral("x"), 3, 1, 3, 4, true});
        QCOMPARE(GpoEdades(grupos, false), QStringLiteral("Gpo Edad : VARIOS"));
        QCOMPARE(GpoEdades(grupos, true), QStringLiteral("Gpo Edad : TODOS"));
        grupos.resize(2);
        grupos[1].nombre = QStringLiteral("menores de 1 año");
        QCOMPARE(GpoEdades(grupos, false), QStringLiteral("Gpo Edad : X, MENORES DE 1 AÑO"));
    }

    // --- selection ----------------------------------------------------------

    void seleccion_data()
    {
        QTest::addColumn<Elecciones>("el");
        QTest::addColumn<ExtrasSeleccion>("extras");
        QTest::addColumn<QStringList>("folios");

        using V = VentanaReporte;
        // Every folio that llenaSeleccion stores. The "everything" choices must return all twelve.
        const QStringList todos{"F01", "F02", "F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10", "F11", "F12"};
        QTest::addRow("ListaDet everything") << test::eleccionesTodo(V::ListaDet) << ExtrasSeleccion{} << todos;
        {
            Elecciones el = test::eleccionesTodo(V::ListaDet);
            el.todasUnidades = false;
            // Selecting one unit by key: kUP must match only F11 as a whole key. kUQ, in the quote
            // row, must select only F12, so the quote must not break the query.
            el.unidades = {{kUP, QStringLiteral("CLINICA PRIVADA"), true}};
            QTest::addRow("PRIVADO by its whole key") << el << ExtrasSeleccion{} << QStringList{"F11"};
            el.unidades = {{kUQ, QStringLiteral("CLINICA O'HARA"), true}};
            QTest::addRow("key with a quote") << el << ExtrasSeleccion{} << QStringList{"F12"};
        }
        {
            Elecciones el = test::eleccionesTodo(V::ListaQZ);
            // Hombres selects six folios. NoEspecificado, the sex-9 row, selects only F04.
            el.sexo = Sexo::Hombres;
            QTest::addRow("ListaQZ men") << el << ExtrasSeleccion{}
                                         << QStringList{"F01", "F03", "F06", "F08", "F10", "F11"};
            el.sexo = Sexo::NoEspecificado;
            QTest::addRow("ListaQZ sex 9") << el << ExtrasSeleccion{} << QStringList{"F04"};
        }
        {
            Elecciones el = test::eleccionesTodo(V::PrinCausas);
            // With porUnidad off, the state, municipality and locality boxes filter instead. All
            // three narrow to F11, the state alone gives seven folios, and a quote in a box gives
            // no rows rather than an error.
            el.porUnidad = false;
            el.edo = QStringLiteral("9");
            el.mpo = QStringLiteral("4");
            el.loc = QStringLiteral("12");
            QTest::addRow("keys 9, 4 and 12") << el << ExtrasSeleccion{} << QStringList{"F11"};
            el.mpo.clear();
            el.loc.clear();
            QTest::addRow("state 9") << el << ExtrasSeleccion{} << QStringList{"F01", "F02", "F03", "F04", "F08", "F10", "F11"};
            el.edo = QStringLiteral("'");
            QTest::addRow("quote in a key box") << el << ExtrasSeleccion{} << QStringList{};
        }
        {
            Elecciones el = test::eleccionesTodo(V::PrinCausas);
            // A group is bounded by age unit and age at both ends. 2/6 to 3/4 takes F02, F03 and
            // F04. 9/999/9/999 takes the sheets without a recorded age. An inverted group selects
            // nothing, and added next to 85+ it adds nothing, while age 999 stays out of 85+.
            el.todosGrupos = false;
            el.grupos = {{QStringLiteral("2/6 a 3/4"), 2, 6, 3, 4, true}};
            QTest::addRow("group unit 2 age 6 to unit 3 age 4") << el << ExtrasSeleccion{}
                                                                << QStringList{"F02", "F03", "F04"};
            el.grupos = {{QStringLiteral("NE"), 9, 999, 9, 999, true}};
            QTest::addRow("group not recorded") << el << ExtrasSeleccion{} << QStringList{"F06", "F07", "F08"};
            el.grupos = {{QStringLiteral("inverted"), 3, 1, 2, 4, true}};
            QTest::addRow("inverted group") << el << ExtrasSeleccion{} << QStringList{};
            el.grupos = {{QStringLiteral("85+"), 3, 85, 3, 120, true}, {QStringLiteral("inverted"), 3, 9, 3, 1, true}};
            QTest::addRow("85 and more, 999 left out") << el << ExtrasSeleccion{} << QStringList{"F10"};
        }
        {
            Elecciones el = test::eleccionesTodo(V::Validacion);
            // Both date bounds are inclusive: 31/03 to 01/04 keeps F02 and F03. An end date alone
            // takes everything up to it. With no dates, the combo unit alone restricts the
            // selection to kU1's sheets.
            el.fechaIni = QStringLiteral("31/03/2004");
            el.fechaFin = QStringLiteral("01/04/2004");
            QTest::addRow("edges inclusive") << el << ExtrasSeleccion{} << QStringList{"F02", "F03"};
            el.fechaIni.clear();
            el.fechaFin = QStringLiteral("31/03/2004");
            QTest::addRow("end only") << el << ExtrasSeleccion{} << QStringList{"F01", "F02", "F08"};
            el.fechaFin.clear();
            el.unidadCombo = kU1;
            QTest::addRow("combo unit") << el << ExtrasSeleccion{} << QStringList{"F01", "F02", "F08"};
        }
        {
            Elecciones el = test::eleccionesTodo(V::ListaQZ);
            el.todosDerechos = false;
            // Restricting to entitlement code 2 keeps its three sheets.
            el.derechos = {{QStringLiteral("2"), QStringLiteral("ISSSTE"), true}};
            QTest::addRow("entitlement 2") << el << ExtrasSeleccion{} << QStringList{"F02", "F08", "F09"};
        }
        {
            Elecciones el = test::eleccionesTodo(V::ListaDet);
            // The extras narrow the selection by code. Detailed causes match A010's three sheets.
            // A chapter with no sheets gives none. A List Five entry matches through its catalogue
            // codes. An empty code list applies no code filter.
            ExtrasSeleccion x;
            x.nivel = NivelLista::Causas;
            x.codigos = {QStringLiteral("A010")};
            QTest::addRow("detailed codes") << el << x << QStringList{"F02", "F06", "F10"};
            x.nivel = NivelLista::Capitulos;
            x.codigos = {QStringLiteral("02")};
            QTest::addRow("chapter without sheets") << el << x << QStringList{};
            x.nivel = NivelLista::Causas;
            x.listaCinco = true;
            x.codigos = {QStringLiteral("006")};
            QTest::addRow("List Five entry") << el << x << QStringList{"F04", "F08"};
            x.codigos.clear();
            QTest::addRow("empty selection takes all") << el << x << todos;
        }
    }
    void seleccion()
    {
        QFETCH(Elecciones, el);
        QFETCH(ExtrasSeleccion, extras);
        QFETCH(QStringList, folios);
        // Each row gets a new fixture filled with the same sheets, so rows never see one another's
        // data.
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        QCOMPARE(test::foliosElegidos(fx.db(), el, extras), folios);
    }

    void tablasDePaso_data()
    {
        QTest::addColumn<VentanaReporte>("ventana");
        // folios sets modoFolios, cuenta is GeneraTablasPaso's return value, and tablas lists the
        // temporary tables expected, sorted by name.
        QTest::addColumn<bool>("folios");
        QTest::addColumn<qint64>("cuenta");
        QTest::addColumn<QStringList>("tablas");
        using V = VentanaReporte;
        QTest::addRow("ListaDet") << V::ListaDet << false << qint64(12) << QStringList{"PASOLISDET"};
        QTest::addRow("Validacion") << V::Validacion << false << qint64(12) << QStringList{"PASO"};
        // ProcMed's count of 3 matches the three PROCEDIMIENTOS rows inserted in tablasDePaso. The
        // other windows count the twelve sheets.
        QTest::addRow("ProcMed") << V::ProcMed << false << qint64(3) << QStringList{"PASOPROC"};
        QTest::addRow("ListaQZ") << V::ListaQZ << false << qint64(12) << QStringList{"PASO"};
        QTest::addRow("PantallaDos") << V::PantallaDos << false << qint64(12) << QStringList{"PASO", "PASOAFEC"};
        QTest::addRow("PrinCausas") << V::PrinCausas << false << qint64(12) << QStringList{"PASO"};
        QTest::addRow("PantallaUno age and sex") << V::PantallaUno << false << qint64(12)
                                                 << QStringList{"PASO", "PASODEFUNC"};
        // In folio mode PantallaUno returns 2 instead of 12, from the same data.
        QTest::addRow("PantallaUno folios") << V::PantallaUno << true << qint64(2) << QStringList{"PASO", "PASODEFUNC"};
    }
    void tablasDePaso()
    {
        QFETCH(VentanaReporte, ventana);
        QFETCH(bool, folios);
        QFETCH(qint64, cuenta);
        QFETCH(QStringList, tablas);
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        // Adds procedure and condition entries, so ProcMed and PantallaDos have child rows to
        // copy.
        fx.db().exec(QStringLiteral("INSERT INTO PROCEDIMIENTOS (NOVEK, FOLIO, FECHAALTA, NUMPROMED, PROMED) VALUES "
                                    "(?, 'F01', '2004-01-10', 1, '0001'), (?, 'F01', '2004-01-10', 2, '0002'), "
                                    "(?, 'F05', '2004-07-01', 1, '0001')"),
                     {kU1, kU1, test::kU3});
        fx.db().exec(QStringLiteral("INSERT INTO AFECCIONES (NOVEK, FOLIO, FECHAALTA, NUMAFEC, AFEC) VALUES "
                                    "(?, 'F01', '2004-01-10', 1, 'A000')"),
                     {kU1});
        ExtrasSeleccion x;
        x.modoFolios = folios;
        {
            // The work tables exist in the temp schema only while guarda lives. The block ends
            // before the checks below, so guarda's end must drop every one of them.
            GuardaTablas guarda(fx.db());
            QCOMPARE(GeneraTablasPaso(guarda, test::eleccionesTodo(ventana), x), cuenta);
            const QStringList hechas =
                claves(fx.db().rows(QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type = 'table' ORDER BY name")));
            QCOMPARE(hechas, tablas);
        }
        // Nothing is left behind, and no persistent table was written.
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        // The work tables must live only in the temp schema, never as persistent tables.
        QVERIFY(!fx.db().hasTable(QStringLiteral("PASO")));
    }

    // January 2003 matches no sheet. GeneraTablasPaso returns 0 and leaves nothing in the temp
    // schema, and mensajeSinDatos gives the text shown in that case.
    void sinDatos()
    {
        test::Fixture fx;
        test::llenaSeleccion(fx.db());
        Elecciones el = test::eleccionesTodo(VentanaReporte::ListaDet);
        el.fechaIni = QStringLiteral("01/01/2003");
        el.fechaFin = QStringLiteral("31/01/2003");
        {
            GuardaTablas guarda(fx.db());
            QCOMPARE(GeneraTablasPaso(guarda, el), qint64(0));
        }
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt(), 0);
        QCOMPARE(mensajeSinDatos(),
                 QStringLiteral("No existe información para generar el Reporte con las opciones elegidas......"));
    }

    // --- age columns --------------------------------------------------------

    void columnaEdad_data()
    {
        // unidad is the age unit code (cveedad), edad the age value, and columna the expected name
        // in columnasEdad().
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QVariant>("edad");
        QTest::addColumn<QString>("columna");
        // With unit 3, ages 1 to 4 have their own columns, then five-year bands follow up to
        // 80_84, and 85 or more all go to EDAD85. 0 and 999 are not ages. Unit 1 goes to EDAD0.
        // Age 99 with unit 0 or 2, and any age with unit 9, give EDAD_NE. Blanks around the unit
        // are ignored, and a null age counts as not recorded.
        QTest::addRow("years 1") << "3" << QVariant(1) << "EDAD1";
        QTest::addRow("years 4") << "3" << QVariant(4) << "EDAD4";
        QTest::addRow("years 5") << "3" << QVariant(5) << "EDAD5_9";
        QTest::addRow("years 9") << "3" << QVariant(9) << "EDAD5_9";
        QTest::addRow("years 84") << "3" << QVariant(84) << "EDAD80_84";
        QTest::addRow("years 85") << "3" << QVariant(85) << "EDAD85";
        QTest::addRow("years 130") << "3" << QVariant(130) << "EDAD85";
        QTest::addRow("years 999") << "3" << QVariant(999) << "EDAD_NE";
        QTest::addRow("years 0") << "3" << QVariant(0) << "EDAD_NE";
        QTest::addRow("days 10") << "1" << QVariant(10) << "EDAD0";
        QTest::addRow("hours 99") << "0" << QVariant(99) << "EDAD_NE";
        QTest::addRow("months 99") << "2" << QVariant(99) << "EDAD_NE";
        QTest::addRow("unit 9 age 5") << "9" << QVariant(5) << "EDAD_NE";
        QTest::addRow("unit 9 age 999") << "9" << QVariant(999) << "EDAD_NE";
        QTest::addRow("unit with blanks") << " 3 " << QVariant(40) << "EDAD40_44";
        QTest::addRow("no age") << "3" << QVariant() << "EDAD_NE";
    }
    void columnaEdad()
    {
        QFETCH(QString, unidad);
        QFETCH(QVariant, edad);
        QFETCH(QString, columna);
        test::Fixture fx;
        // conIndiceEdad wraps a one-row subquery of the two bound values, and GEDAD is read as an
        // index into columnasEdad(). This isolates the age mapping from any table data.
        const int i = fx.db()
                          .scalar(QStringLiteral("SELECT GEDAD FROM %1 s")
                                      .arg(conIndiceEdad(QStringLiteral("(SELECT ? AS cveedad, ? AS edad)"))),
                                  {unidad, edad})
                          .toInt();
        // QStringList::value returns an empty string for an index out of range, so a bad GEDAD
        // fails the comparison instead of crashing.
        QCOMPARE(columnasEdad().value(i), columna);
    }
};

QTEST_MAIN(TstReglas)
#include "tst_reglas.moc"
