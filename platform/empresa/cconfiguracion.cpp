#include "cconfiguracion.h"

#include "claves.h"
#include "settings.h"

#include "../error.h"

#include <QRegularExpression>

#include <limits>

namespace platform::empresa {

namespace {

// The settings program writes the group lower-cased; a group written by hand
// in another case is found too.
std::optional<QString> grupoDe(const QString& aplicacion)
{
    const QString buscado = claves::grupoAplicacion(aplicacion);
    const QStringList grupos = settings::childGroups();
    if (grupos.contains(buscado)) return buscado;
    for (const QString& g : grupos)
        if (g.compare(buscado, Qt::CaseInsensitive) == 0) return g;
    return std::nullopt;
}

class Lector {
public:
    Lector(QString aplicacion, QString grupo) : m_aplicacion(std::move(aplicacion)), m_grupo(std::move(grupo)) {}

    QVariant requerido(const QString& clave) const
    {
        const QVariant v = settings::value(m_grupo + u'/' + clave);
        if (!v.isValid())
            throw Error(errors::kInvalidCall, QStringLiteral("Falta el valor %1 en la configuración de la aplicación %2.")
                                                  .arg(clave, m_aplicacion));
        return v;
    }

    QString texto(const QString& clave) const { return requerido(clave).toString(); }

    QString opcional(const QString& clave) const { return settings::value(m_grupo + u'/' + clave).toString(); }

    int16_t entero(const QString& clave) const
    {
        const QString t = requerido(clave).toString().trimmed();
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        static const QRegularExpression soloCifras(QStringLiteral("^[+-]?[0-9]+$"));
        if (!ok && !soloCifras.match(t).hasMatch())
            throw Error(errors::kTypeMismatch,
                        QStringLiteral("El valor %1 de la configuración de la aplicación %2 no es un número entero.")
                            .arg(clave, m_aplicacion));
        if (!ok || n < std::numeric_limits<int16_t>::min() || n > std::numeric_limits<int16_t>::max())
            throw Error(errors::kOverflow, QStringLiteral("El valor %1 de la configuración de la aplicación %2 está fuera "
                                                          "del intervalo de un entero (de -32768 a 32767).")
                                               .arg(clave, m_aplicacion));
        return static_cast<int16_t>(n);
    }

private:
    QString m_aplicacion, m_grupo;
};

} // namespace

void cConfiguracion::Inicializar(const QString& aplicacion)
{
    *this = cConfiguracion();
    m_aplicacion = aplicacion;
}

void cConfiguracion::LeerConfiguracion()
{
    const QString aplicacion = m_aplicacion;
    *this = cConfiguracion();
    m_aplicacion = aplicacion;
    if (aplicacion.isEmpty())
        throw Error(errors::kInvalidCall, QStringLiteral("No se ha indicado la aplicación cuya configuración se lee."));
    const auto grupo = grupoDe(aplicacion);
    if (!grupo)
        throw Error(errors::kInvalidCall,
                    QStringLiteral("No se encuentra la configuración de la aplicación %1.").arg(aplicacion));

    const Lector lector(aplicacion, *grupo);
    cConfiguracion leida;
    leida.m_aplicacion = aplicacion;
    leida.m_baseDatos = lector.texto(claves::kBaseDatos);
    leida.m_cadena = lector.texto(claves::kCadenaConexion);
    leida.m_timeoutConexion = lector.entero(claves::kTimeoutConexion);
    leida.m_timeoutComando = lector.entero(claves::kTimeoutComando);
    leida.m_usuario = lector.opcional(claves::kUsuario);
    leida.m_clave = lector.opcional(claves::kClave);
    leida.m_leida = true;
    *this = std::move(leida);
}

QString cConfiguracion::BaseDatos() const
{
    return m_baseDatos;
}

QString cConfiguracion::CadenaConexion() const
{
    return m_cadena;
}

int16_t cConfiguracion::TimeoutConexion() const
{
    return m_timeoutConexion;
}

int16_t cConfiguracion::TimeoutComando() const
{
    return m_timeoutComando;
}

QString cConfiguracion::Usuario() const
{
    return m_usuario;
}

QString cConfiguracion::Clave() const
{
    return m_clave;
}

} // namespace platform::empresa
