// Tables the run creates on the target take the source's definition, read
// from the source's own catalog on a connection of the engine's: a structure
// copy through the linked server (SELECT * INTO ... WHERE 1=2) would leave a
// computed column a plain one and drop the identity, the keys, the defaults,
// the checks and the indexes.

#include "clsdbvexamoda.h"

#include "nombres.h"

using namespace nombres;

const DefinicionOrigen* clsDBVexaMODA::Definiciones()
{
    const QString de = ruta().srvOrigen + QLatin1Char('\n') + ruta().dbOrigen;
    if (!mDefinicionesLeidas || mDefinicionesDe != de) {
        mDefinicionesLeidas = true;
        mDefinicionesDe = de;
        mDefiniciones.reset();
        try {
            auto origen = GetConnection(ruta().srvOrigen, ruta().dbOrigen);
            const bool es2000 = ObtenerVersionServidor(*origen) == QStringLiteral("2000");
            mDefiniciones = DefinicionOrigen::leer(*origen, es2000);
            origen->Close();
        } catch (const platform::Error&) {
            // Each table then comes from the structure copy, and its line says so.
        }
    }
    return mDefiniciones ? &*mDefiniciones : nullptr;
}

bool clsDBVexaMODA::CrearComoOrigen(const QString& tabla, const QString& copiaEstructura, QString& ultimoSQL)
{
    const DefinicionOrigen* definiciones = Definiciones();
    const DefinicionOrigen::Tabla* definicion = definiciones ? definiciones->tabla(tabla) : nullptr;
    if (definicion) {
        const QString destino = tablaDestino(tabla);
        bool creada = false;
        try {
            ultimoSQL = DefinicionOrigen::creacion(*definicion, destino);
            Ejecutar(ultimoSQL);
            creada = true;
        } catch (const platform::Error&) {
            // A target of another release may refuse what the source has (PERSISTED, (max) types on 2000).
        }
        if (creada) {
            for (const QString& indice : DefinicionOrigen::indices(*definicion, destino)) {
                try {
                    ultimoSQL = indice;
                    Ejecutar(indice);
                } catch (const platform::Error& e) {
                    avisarError(tabla, QStringLiteral("No se pudo crear un índice de la tabla: ") + e.description());
                }
            }
            mTablasCreadas << tabla;
            return true;
        }
    }
    if (copiaEstructura.isEmpty()) return false;
    ultimoSQL = copiaEstructura;
    Ejecutar(copiaEstructura);
    mSinDefinicion << tabla;
    return false;
}

// After the last table of the loop: a key whose rows do not hold is left out and reported.
void clsDBVexaMODA::CrearClavesExternas(const QStringList& tablas)
{
    if (mTablasCreadas.isEmpty() || !mDefiniciones) return;
    for (const DefinicionOrigen::ClaveExterna& clave : mDefiniciones->clavesExternas()) {
        if (!mTablasCreadas.contains(clave.tabla, Qt::CaseInsensitive) || !tablas.contains(clave.referenciada, Qt::CaseInsensitive))
            continue;
        try {
            Ejecutar(DefinicionOrigen::claveExterna(clave, tablaDestino(clave.tabla), QStringLiteral("dbo.") + suelto(clave.referenciada)));
        } catch (const platform::Error& e) {
            avisarError(clave.tabla, QStringLiteral("No se pudo crear la clave externa ") + clave.nombre + QStringLiteral(": ") +
                                         e.description());
        }
    }
}
