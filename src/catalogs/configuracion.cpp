/*
 * Holds the fixed set-up of each catalogue browse window, plus a twips-to-pixels helper. construye
 * fills one ConfigCatalogo per catalogue: window object and menu names, titles, tab text, the
 * SELECT that reads the rows, key columns, the datos, busqueda and grid lists and per-window
 * flags. configuraciones builds that list once, on first use, and keeps it for the life of the
 * program. configuracion finds an entry by id, and MuestraCatalogo uses that entry to read the
 * rows and open the window.
 */
#include "catalogs/configuracion.h"

#include <cmath>
#include <stdexcept>

namespace vel::catalogs {

using Modo = ui::IndiceBusqueda::Modo;
using namespace conjuntos;

// Divides by 15 and rounds to the nearest whole number, halves away from zero. So 1005.17 gives
// 67.01, hence 67; 4649.95 gives 309.997, hence 310; and 22.5 gives 1.5, hence 2.
int pixeles(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }

namespace {

// Each block fills one ConfigCatalogo and appends it, so fields a block leaves unset keep the
// struct's defaults. The list holds 13 entries, each with a different Catalogo id. Their order
// does not follow the menu numbers: ListaQZ, mnuCat_16, comes before Lista5, mnuCat_15.
std::vector<ConfigCatalogo> construye()
{
    std::vector<ConfigCatalogo> v;
    // Short names for the two search modes picked in every busqueda entry below.
    const Modo P = Modo::Prefijo;
    const Modo C = Modo::Contiene;

    {
        ConfigCatalogo c;
        c.id = Catalogo::Estados;
        c.objeto = QStringLiteral("frmCatEstados");
        c.menu = QStringLiteral("mnuCat_0");
        // Estados uses one text for all four titles. tituloMensajes is the one MuestraCatalogo
        // puts over a failed-read message.
        c.titulo = c.tituloGrid = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Estados");
        c.pestana = QStringLiteral("ESTADOS");
        c.sentencia = QStringLiteral("SELECT EDO, DESCRIP FROM CATESTADOS ORDER BY EDO");
        c.llave = {QStringLiteral("EDO")};
        c.datos = {{0, "EDO", "Estado :", 2, false, "Clave del estado"},
                   {1, "DESCRIP", "Descripción :", 35, false, "Nombre y/o descripción del estado"}};
        c.busqueda = {{2, "EDO", "Estado :", 2, P, kDigitos, FormaTexto::Recortado, true, "Clave del estado"},
                      {3, "DESCRIP", "Descripción :", 35, C, kAlfanumerico, FormaTexto::Recortado, true,
                       "Nombre y/o descripción del estado"}};
        c.grid = {{"Estado", "EDO", 1005.17}, {"Descripción", "DESCRIP", 4649.95}};
        c.listado = Listado::Estados;
        // With espera false, MuestraCatalogo reads these rows directly rather than through
        // leeCatalogo, so no hourglass shows. A failed read gives the same message.
        c.espera = false;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Jurisd;
        c.objeto = QStringLiteral("frmCatJurisd");
        c.menu = QStringLiteral("mnuCat_1");
        c.titulo = QStringLiteral("Catalogo de Jurisdicciones");
        c.tituloGrid = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Jurisdicciones");
        c.pestana = QStringLiteral("JURISDICCIONES");
        c.sentencia = QStringLiteral("SELECT EDO, JUR, DESCRIP FROM CATJURISD ORDER BY EDO, JUR");
        c.llave = {QStringLiteral("EDO"), QStringLiteral("JUR")};
        c.datos = {{0, "EDO", "Estado :", 2, false, "Clave del estado"},
                   {1, "JUR", "Jurisdicción :", 2, false, "Clave de la jurisdicción"},
                   {2, "DESCRIP", "Descripción :", 35, false, "Nombre y/o descripción de la jurisdicción"}};
        // Jurisd, Mpos and Localidades pass false in the eighth position of each search entry.
        // Estados, Inst, TUN, ListaUno and the CAPITULO entry of ListaQZ pass true there, and the
        // later entries leave it at its default.
        c.busqueda = {{3, "EDO", "Estado :", 2, P, kDigitos, FormaTexto::Recortado, false, "Clave del estado"},
                      {4, "JUR", "Jurisdicción :", 2, P, kDigitos, FormaTexto::Recortado, false,
                       "Clave de la jurisdicción"},
                      {5, "DESCRIP", "Descripción :", 35, C, kAlfanumerico, FormaTexto::Recortado, false,
                       "Nombre y/o descripción de la jurisdicción"}};
        c.grid = {{"Estado", "EDO", 794.83}, {"Jurisdicción", "JUR", 1005.17}, {"Descripción", "DESCRIP", 4754.83}};
        c.listado = Listado::Jurisdicciones;
        c.guardado = Guardado::Persistente;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Mpos;
        c.objeto = QStringLiteral("frmCatMpos");
        c.menu = QStringLiteral("mnuCat_2");
        c.titulo = QStringLiteral("Catalogo de Municipios");
        c.tituloGrid = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Municipios");
        c.pestana = QStringLiteral("MUNICIPIOS");
        c.sentencia = QStringLiteral("SELECT EDO, JUR, MPO, DESCRIP FROM CATMPO ORDER BY EDO, JUR, MPO");
        // The key is EDO and MPO only. JUR is read, ordered on and listed in datos and busqueda,
        // but it is not part of the key.
        c.llave = {QStringLiteral("EDO"), QStringLiteral("MPO")};
        c.datos = {{0, "EDO", "Estado :", 2, false, "Clave del estado"},
                   {1, "JUR", "Jurisdicción :", 2, false, "Clave de la jurisdicción"},
                   {2, "MPO", "Del/Mpo :", 3, false, "Clave del municipio"},
                   {3, "DESCRIP", "Descripción :", 50, false, "Nombre y/o descripción del municipio"}};
        c.busqueda = {{4, "EDO", "Estado :", 2, P, kDigitos, FormaTexto::Recortado, false, "Clave del estado"},
                      {5, "JUR", "Jurisdicción :", 2, P, kDigitos, FormaTexto::Recortado, false,
                       "Clave de la jurisdicción"},
                      {6, "MPO", "Del/Mpo :", 3, P, kDigitos, FormaTexto::Recortado, false, "Clave del municipio"},
                      {7, "DESCRIP", "Descripción :", 50, C, kAlfanumerico, FormaTexto::Recortado, false,
                       "Nombre y/o descripción del municipio"}};
        c.grid = {{"Estado", "EDO", 599.81},
                  {"Jurisdicción", "JUR", 945.07},
                  {"Del/Mpo", "MPO", 750.05},
                  {"Descripción", "DESCRIP", 6644.98}};
        c.listado = Listado::Municipios;
        // MuestraCatalogo passes a divisor above zero to coloca as both of its numbers and skips
        // coloca for zero.
        c.divisor = 4;
        // Jurisd, Mpos, ListaQZ and ProdMed use Guardado::Persistente, while Localidades,
        // ListaUno, PrincCausas and Lista5 use Guardado::AlCambiar. All eight also set
        // FilaTrasVaciar::Guardada.
        c.guardado = Guardado::Persistente;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Localidades;
        c.objeto = QStringLiteral("frmCatLocalidades");
        c.menu = QStringLiteral("mnuCat_3");
        c.titulo = c.tituloGrid = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Localidades");
        c.pestana = QStringLiteral("LOCALIDADES");
        // Localidades is keyed on EDO, MPO and LOC, and unlike Mpos its SELECT reads no JUR
        // column.
        c.sentencia = QStringLiteral("SELECT EDO, MPO, LOC, DESCRIP FROM CATLOCAL ORDER BY EDO, MPO, LOC");
        c.llave = {QStringLiteral("EDO"), QStringLiteral("MPO"), QStringLiteral("LOC")};
        c.datos = {{0, "EDO", "Estado :", 2, false, "Clave del estado"},
                   {1, "MPO", "Del/Mpo :", 3, false, "Clave del municipio"},
                   {2, "LOC", "Localidad :", 4, false, "Clave de la localidad"},
                   {3, "DESCRIP", "Descripción :", 50, false, "Nombre y/o descripción de la localidad"}};
        c.busqueda = {{4, "EDO", "Estado :", 2, P, kDigitos, FormaTexto::Recortado, false, "Clave del estado"},
                      {5, "MPO", "Del/Mpo :", 3, P, kDigitos, FormaTexto::Recortado, false, "Clave del municipio"},
                      {6, "LOC", "Localidad :", 4, P, kDigitos, FormaTexto::Recortado, false,
                       "Clave de la localidad"},
                      {7, "DESCRIP", "Descripción :", 50, C, kAlfanumerico, FormaTexto::Recortado, false,
                       "Nombre y/o descripción de la localidad"}};
        c.grid = {{"Estado", "EDO", 599.81},
                  {"Del/Mpo", "MPO", 705.26},
                  {"Localidad", "LOC", 794.83},
                  {"Descripción", "DESCRIP", 6795.21}};
        c.listado = Listado::Localidades;
        c.guardado = Guardado::AlCambiar;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        // Localidades is the only entry that sets focoTrasReinicio.
        c.focoTrasReinicio = 4;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Inst;
        c.objeto = QStringLiteral("frmCatInst");
        c.menu = QStringLiteral("mnuCat_5");
        // Inst and the entries after it, except Medicamentos, leave tituloGrid at its default
        // instead of sharing the window title.
        c.titulo = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Instituciones");
        c.pestana = QStringLiteral("INSTITUCIONES");
        c.sentencia = QStringLiteral("SELECT CINSCVE, CINSDES FROM SECINS ORDER BY CINSCVE");
        c.llave = {QStringLiteral("CINSCVE")};
        // These datos and search entries stop after the width or the FormaTexto value, so their
        // remaining members take the struct's defaults.
        c.datos = {{0, "CINSCVE", "Clave :", 1}, {1, "CINSDES", "Institución :", 25}};
        c.busqueda = {{2, "CINSCVE", "Clave :", 1, P, kDigitos, FormaTexto::Recortado, true},
                      {3, "CINSDES", "Institución :", 25, C, kAlfanumerico, FormaTexto::Recortado, true}};
        c.grid = {{"Clave", "CINSCVE", 1000}, {"Institución", "CINSDES", 4600}};
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::TUN;
        c.objeto = QStringLiteral("frmCatTUN");
        c.menu = QStringLiteral("mnuCat_6");
        c.titulo = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Tipos de Unidades");
        c.pestana = QStringLiteral("TIPOS DE UNIDADES");
        c.sentencia = QStringLiteral("SELECT CTUNCVE, CTUNDES FROM SECTUN ORDER BY CTUNCVE");
        c.llave = {QStringLiteral("CTUNCVE")};
        c.datos = {{0, "CTUNCVE", "Clave :", 1}, {1, "CTUNDES", "Descripción :", 25}};
        // The TUN key is searched with kLetras, unlike the kDigitos used for the numeric keys
        // before it.
        c.busqueda = {{2, "CTUNCVE", "Clave :", 1, P, kLetras, FormaTexto::Recortado, true},
                      {3, "CTUNDES", "Descripción  :", 25, C, kAlfanumerico, FormaTexto::Recortado, true}};
        c.grid = {{"Clave", "CTUNCVE", 1005.17}, {"Descripción", "CTUNDES", 4875.02}};
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::ListaUno;
        c.objeto = QStringLiteral("frmListaUno");
        c.menu = QStringLiteral("mnuCat_14");
        c.titulo = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Lista Uno");
        c.pestana = QStringLiteral("LISTA UNO");
        c.sentencia = QStringLiteral("SELECT LISTA1, DESCENFERM FROM LISTAUNO ORDER BY LISTA1");
        c.llave = {QStringLiteral("LISTA1")};
        // The fifth value true is given here to DESCENFERM. Every 250-wide datos entry in the file
        // sets it, and no shorter one does.
        c.datos = {{0, "LISTA1", "Clave :", 3}, {1, "DESCENFERM", "Descripción :", 250, true}};
        c.busqueda = {{2, "LISTA1", "Clave :", 3, P, kAlfanumerico, FormaTexto::Recortado, true},
                      {3, "DESCENFERM", "Descripción :", 250, C, kAlfanumerico, FormaTexto::Recortado, true}};
        c.grid = {{"Clave", "LISTA1", 1005}, {"Descripción", "DESCENFERM", 6255}};
        c.listado = Listado::ListaUno;
        c.guardado = Guardado::AlCambiar;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::ListaQZ;
        c.objeto = QStringLiteral("frmListaQZ");
        c.menu = QStringLiteral("mnuCat_16");
        c.titulo = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Lista Telvana");
        c.pestana = QStringLiteral("LISTA TELVANA");
        c.sentencia = QStringLiteral(
            "SELECT CAPITULO, GRUPO, DESCRIP_GRUPO, CAUSAS FROM LISTAQZ ORDER BY CAPITULO, GRUPO");
        // The key is GRUPO alone, although rows are ordered by CAPITULO first.
        c.llave = {QStringLiteral("GRUPO")};
        c.datos = {{0, "CAPITULO", "Capitulo :", 3},
                   {1, "GRUPO", "Grupo :", 4},
                   {2, "DESCRIP_GRUPO", "Descripción :", 250, true},
                   {3, "CAUSAS", "Causas :", 250, true}};
        // Only the CAPITULO entry spells out the FormaTexto and the eighth value. GRUPO,
        // DESCRIP_GRUPO and CAUSAS stop after their kK value and take the defaults for the rest.
        c.busqueda = {{4, "CAPITULO", "Capitulo :", 3, P, kK1, FormaTexto::TalCual, true},
                      {5, "GRUPO", "Grupo :", 4, P, kK1},
                      {6, "DESCRIP_GRUPO", "Descripción", 250, C, kK2},
                      {7, "CAUSAS", "Causas :", 250, C, kK2}};
        c.grid = {{"CAPITULO", "CAPITULO", 900},
                  {"GRUPO", "GRUPO", 795},
                  {"DESCRIPCIÓN", "DESCRIP_GRUPO", 3945},
                  {"CAUSAS", "CAUSAS", 3795}};
        c.listado = Listado::ListaQZ;
        c.divisor = 4;
        c.guardado = Guardado::Persistente;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::PrincCausas;
        c.objeto = QStringLiteral("frmPrincCausas");
        c.menu = QStringLiteral("mnuCat_17");
        c.titulo = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Principales Causas");
        c.pestana = QStringLiteral("PRINCIPALES CAUSAS");
        c.sentencia = QStringLiteral("SELECT PRINCIPAL, DESCRIP, CIE10 FROM PRINCAU ORDER BY PRINCIPAL");
        c.llave = {QStringLiteral("PRINCIPAL")};
        c.datos = {{0, "PRINCIPAL", "Clave :", 4},
                   {1, "DESCRIP", "Descripción :", 250, true},
                   {2, "CIE10", "Causas :", 250, true}};
        // PRINCIPAL is searched with FormaTexto::TalCual, where the key searches of the earlier
        // catalogues used Recortado.
        c.busqueda = {{3, "PRINCIPAL", "Clave :", 4, P, kK3, FormaTexto::TalCual},
                      {4, "DESCRIP", "Descripción :", 250, C, QString()},
                      {5, "CIE10", "Causas :", 250, C, kK4}};
        c.grid = {{"Clave", "PRINCIPAL", 600}, {"Descripción", "DESCRIP", 5650}, {"Causas", "CIE10", 3180}};
        c.listado = Listado::PrincipalesCausas;
        c.divisor = 5;
        c.guardado = Guardado::AlCambiar;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Lista5;
        c.objeto = QStringLiteral("frmCatLista5");
        c.menu = QStringLiteral("mnuCat_15");
        c.titulo = QStringLiteral("Catálogo Lista 5");
        // The three titles differ here. Only tituloMensajes appears in MuestraCatalogo's
        // failed-read message.
        c.tituloMensajes = QStringLiteral("Catálogo de Lista Cinco");
        c.tituloErrores = QStringLiteral("Catálogode Lista Cinco");
        c.pestana = QStringLiteral("LISTA CINCO");
        c.sentencia = QStringLiteral("SELECT LISTA5, DESCRIP FROM LISTACINCO ORDER BY LISTA5");
        c.llave = {QStringLiteral("LISTA5")};
        c.datos = {{0, "LISTA5", "Clave :", 3}, {1, "DESCRIP", "Descripción :", 250, true}};
        c.busqueda = {{2, "LISTA5", "Clave :", 3, P, kK5}, {3, "DESCRIP", "Descripción :", 250, C, kK5}};
        c.grid = {{"Clave", "LISTA5", 1000}, {"Descripción", "DESCRIP", 6250}};
        c.listado = Listado::ListaCinco;
        c.guardado = Guardado::AlCambiar;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::ProdMed;
        c.objeto = QStringLiteral("frmProdMed");
        c.menu = QStringLiteral("mnuCat_19");
        c.titulo = QStringLiteral("Catálogo de Procedimientos en Medicina");
        c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Procedimientos Médicos");
        // ProdMed is the only entry that sets errorConNumero and prefijoEtiquetas.
        c.errorConNumero = true;
        c.pestana = QStringLiteral("PROCEDIMIENTOS EN MEDICINA");
        c.prefijoEtiquetas = QStringLiteral("lbldatos");
        // Every procedure once, whatever the kind and sex tables hold; the ages
        // as text so that they are searched like the other columns.
        c.sentencia = QStringLiteral(
            "SELECT C.CAPITULO AS CAPITULO, C.CVE_PROC AS CVE_PROC, C.DESCRIP AS DESCRIP, C.SEXO AS SEXO, "
            "(SELECT S.DESCRIP FROM CatSexo S WHERE TRIM(S.IdSexo) = TRIM(C.SEXO) LIMIT 1) AS DescSexo, "
            "C.CVE_EDI AS CVE_EDI, CAST(CAST(COALESCE(C.EDAD_I, 0) AS INTEGER) AS TEXT) AS EDAD_II, "
            "C.CVE_EDF AS CVE_EDF, CAST(CAST(COALESCE(C.EDAD_F, 0) AS INTEGER) AS TEXT) AS EDAD_FF, "
            "(SELECT T.TIPOPROCED FROM CatTipoProced T WHERE TRIM(T.IDTIPOPROCED) = TRIM(C.PROCED) LIMIT 1) "
            "AS TipoProced "
            "FROM CATCIE9MC C ORDER BY C.CAPITULO, C.CVE_PROC");
        // In the sentence above, each subquery compares TRIM of both sides and takes at most one
        // row through LIMIT 1, so padded keys still match and a repeated IdSexo or IDTIPOPROCED
        // cannot repeat a procedure. An EDAD_I of 12.0 comes back as "12", and a NULL one as "0"
        // through COALESCE and the two casts.
        c.llave = {QStringLiteral("CVE_PROC")};
        // The first numbers here skip from 2 to 6 and from 6 to 8. etiquetas uses 14 and 15 while
        // busqueda starts at 13 and also uses 14, so these lists do not share one running
        // sequence.
        c.datos = {{0, "CVE_PROC", "Clave :", 4},
                   {1, "CAPITULO", "Capitulo :", 2},
                   {2, "DESCRIP", "Descripción :", 250, true},
                   {6, "SEXO", "Sexo  :", 1},
                   {8, "CVE_EDI", "Edad Incial  :", 1},
                   {9, "EDAD_II", QString(), 3},
                   {10, "CVE_EDF", "Edad Final  :", 1},
                   {11, "EDAD_FF", QString(), 3}};
        // DescSexo and TipoProced exist only as subquery results. ProdMed sets no grid list at
        // all.
        c.etiquetas = {{14, "DescSexo", QString()}, {15, "TipoProced", "Tipo Procedimiento :"}};
        // EDAD_II and EDAD_FF are the only entries in the file searched with FormaTexto::Numero.
        // The other columns here use TalCual or the default.
        c.busqueda = {{13, "CVE_PROC", "Clave :", 4, P, kK1, FormaTexto::TalCual},
                      {14, "CAPITULO", "Capitulo :", 2, P, kDigitos},
                      {15, "DESCRIP", "Descripción :", 250, C, kK6},
                      {16, "SEXO", "Sexo :", 1, P, kDigitos, FormaTexto::TalCual},
                      {18, "CVE_EDI", "Edad Inicial  :", 1, P, kDigitos},
                      {19, "EDAD_II", QString(), 3, P, kDigitos, FormaTexto::Numero},
                      {20, "CVE_EDF", "Edad Final  :", 1, P, kDigitos, FormaTexto::TalCual},
                      {21, "EDAD_FF", QString(), 3, P, kDigitos, FormaTexto::Numero},
                      {22, "TipoProced", "Tipo Procedimiento :", 50, P, kK1}};
        c.listado = Listado::Procedimientos;
        c.divisor = 5;
        c.guardado = Guardado::Persistente;
        c.filaTrasVaciar = FilaTrasVaciar::Guardada;
        // limpiaCajas is turned off only in this entry.
        c.limpiaCajas = false;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::Medicamentos;
        c.objeto = QStringLiteral("frmCatMedicamentos");
        c.menu = QStringLiteral("mnuCat_23");
        c.titulo = c.tituloGrid = c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo de Medicamentos");
        c.pestana = QStringLiteral("MEDICAMENTOS");
        c.sentencia = QStringLiteral("SELECT IdMedicamento, DESCRIP FROM CatMedicamento ORDER BY IdMedicamento");
        c.llave = {QStringLiteral("IdMedicamento")};
        c.datos = {{0, "IdMedicamento", "Código :", 5}, {1, "DESCRIP", "Descripción :", 60}};
        // IdMedicamento is searched with Contiene, whereas every other key column in the file is
        // searched with Prefijo.
        c.busqueda = {{2, "IdMedicamento", "Código :", 5, C, kDigitos},
                      {3, "DESCRIP", "Descripción :", 60, C, kK5}};
        c.grid = {{"Código", "IdMedicamento", 1200.19}, {"Descripción", "DESCRIP", 6644.98}};
        c.listado = Listado::Medicamentos;
        // Like Estados, these rows are read without the hourglass.
        c.espera = false;
        v.push_back(c);
    }
    {
        ConfigCatalogo c;
        c.id = Catalogo::NOVEK;
        c.objeto = QStringLiteral("frmCatNOVEK");
        c.menu = QStringLiteral("mnuCat_22");
        c.titulo = QStringLiteral("Catálogo de NOVEK");
        c.tituloMensajes = c.tituloErrores = QStringLiteral("Catálogo NOVEK");
        // sinCoincidencias and the five flags set at the end of this block appear in no other
        // entry.
        c.sinCoincidencias = QStringLiteral("No se encontro ningún registro....");
        c.pestana = QStringLiteral("NOVEK - Unidades Médicas");
        // The aliases give Novek, DescUnidad, DomUnidad and Corta_estancia the spellings that
        // llave, datos and grid use. Corta_estancia appears only in grid.
        c.sentencia = QStringLiteral(
            "SELECT NOVEK AS Novek, DESCUNIDAD AS DescUnidad, CEDOCVE, CJURCVE, CMPOCVE, CLOCCVE, CVERCVE, "
            "CINSCVE, CTUNCVE, CCOMCVE, DOMUNIDAD AS DomUnidad, CP, CORTA_ESTANCIA AS Corta_estancia "
            "FROM CATNOVEK ORDER BY NOVEK");
        c.llave = {QStringLiteral("Novek")};
        c.datos = {{3, "Novek", "NOVEK :", 11},
                   {4, "CEDOCVE", "Estado :", 2},
                   {5, "CJURCVE", "Jurisdicción  :", 2},
                   {6, "CMPOCVE", "Del/Mpo :", 3},
                   {7, "CLOCCVE", "Localidad  :", 4},
                   {8, "CVERCVE", "Dígito Verifiador  :", 2},
                   {9, "CINSCVE", "Institución :", 1},
                   {10, "CTUNCVE", "Tipo de Unidad :", 1},
                   {11, "CCOMCVE", "Complejidad :", 3},
                   {12, "DescUnidad", "Unidad   :", 100},
                   {13, "DomUnidad", "Domicilio :", 100},
                   {14, "CP", "Cód. Post. :", 5}};
        // The list order differs from the first numbers, since DescUnidad, numbered 24, comes
        // second. The NOVEK search appends a space to kK1 and the unit search appends "./#& ".
        // Tipo de Unidad appends a space to kLetras.
        c.busqueda = {{15, "Novek", "NOVEK :", 11, P, kK1 + QStringLiteral(" ")},
                      {24, "DescUnidad", "Unidad :", 60, C, kK1 + QStringLiteral("./#& ")},
                      {16, "CEDOCVE", "Estado :", 2, P, kDigitos},
                      {17, "CJURCVE", "Jurisdicción  :", 2, P, kDigitos},
                      {18, "CMPOCVE", "Del/Mpo :", 3, P, kDigitos},
                      {19, "CLOCCVE", "Localidad  :", 4, P, kDigitos},
                      {20, "CVERCVE", "Dígito Verifiador  :", 2, P, kDigitos},
                      {21, "CINSCVE", "Institución :", 1, P, kDigitos},
                      {22, "CTUNCVE", "Tipo de Unidad :", 1, P, kLetras + QStringLiteral(" ")},
                      {23, "CCOMCVE", "Complejidad :", 3, P, kDigitos}};
        c.grid = {{"NOVEK", "Novek", 1245},        {"EDO", "CEDOCVE", 450},       {"JUR", "CJURCVE", 450},
                  {"MPO", "CMPOCVE", 450},         {"LOC", "CLOCCVE", 495},       {"VER", "CVERCVE", 495},
                  {"INS", "CINSCVE", 450},         {"TUN", "CTUNCVE", 450},       {"COM", "CCOMCVE", 495},
                  {"Unidad", "DescUnidad", 4500},  {"Domicilio", "DomUnidad", 4500}, {"C.P.", "CP", 705},
                  {"Corta Estancia", "Corta_estancia", 1515}};
        // Zero makes MuestraCatalogo skip coloca. There an open NOVEK window is also only brought
        // forward, without reading its rows again.
        c.divisor = 0;
        c.vaciarLimpiaFiltro = false;
        c.enterAvanza = true;
        c.posicionEnTitulo = true;
        c.escEnGridCierra = true;
        c.sinFilasAvisaEnEstado = true;
        v.push_back(c);
    }
    return v;
}

} // namespace

const std::vector<ConfigCatalogo>& configuraciones()
{
    // Built on the first call only. C++ runs this initialisation once even with concurrent first
    // callers, and the list is never changed afterwards, so references from configuracion stay
    // valid for the life of the program.
    static const std::vector<ConfigCatalogo> v = construye();
    return v;
}

const ConfigCatalogo& configuracion(Catalogo id)
{
    // Linear search over the entries, where the first matching id wins. An id with no entry throws
    // std::out_of_range, which MuestraCatalogo does not catch.
    for (const ConfigCatalogo& c : configuraciones())
        if (c.id == id)
            return c;
    throw std::out_of_range("catalogo");
}

} // namespace vel::catalogs
