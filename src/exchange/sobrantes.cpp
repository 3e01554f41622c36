/*
 * Gathers, for each folder, the patterns of the temporaries that the receipt, send, backup,
 * compaction and both table exports declare, and deletes the matches. sobrantesDelPrograma pairs
 * Datos with most of the patterns and the data root with the two table exports. limpiaSobrantes
 * runs limpiaTemporales on each pair and joins the names removed.
 */
#include "exchange/sobrantes.h"

#include "db/program_state.h"
#include "exchange/compacta.h"
#include "exchange/envio.h"
#include "exchange/intercambio.h"
#include "exchange/recepcion.h"
#include "exchange/respaldo.h"
#include "exchange/tabla_completa.h"
#include "exchange/tabla_dinamica.h"

namespace vel::exchange {

QVector<Sobrantes> sobrantesDelPrograma(const db::ProgramState& estado)
{
    // The archives' default folder is Datos; any other folder is the clerk's.
    return {{estado.RutaDatos(), patronesRecepcion() + patronesEnvioDatos() + patronesEnvio(QString())
                                     + patronesRespaldo(QString()) + patronesCompacta() + TablaDinamica::patrones()},
            {estado.raiz(), TablaCompleta::patrones() + TablaDinamica::patrones()}};
}

QStringList limpiaSobrantes(const db::ProgramState& estado)
{
    QStringList borrados;
    for (const Sobrantes& s : sobrantesDelPrograma(estado))
        borrados += limpiaTemporales(s.carpeta, s.patrones);
    return borrados;
}

} // namespace vel::exchange
