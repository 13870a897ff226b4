#include "cempresa.h"

#include "claves.h"
#include "settings.h"

#include "../error.h"

namespace platform::empresa {

// The parameters live in the settings store, where the settings program writes
// them, so loading does not query the connection; it must be set all the same.
void cEmpresa::Cargar()
{
    if (!Conexion)
        throw Error(errors::kObjectNotSet,
                    QStringLiteral("La empresa %1 no tiene conexión: se asigna Conexion antes de Cargar.").arg(Cod_Empresa));
    const QString grupo = claves::parametrosEmpresa(Cod_Empresa);
    std::map<QString, QString> parametros;
    for (const QString& nombre : settings::childKeys(grupo))
        parametros[nombre.toLower()] = settings::value(grupo + u'/' + nombre).toString();
    m_parametros = std::move(parametros);
}

Variant cEmpresa::Parametro(const QString& nombre) const
{
    const auto it = m_parametros.find(nombre.toLower());
    if (it == m_parametros.end()) return Variant::null();
    return Variant(it->second);
}

} // namespace platform::empresa
