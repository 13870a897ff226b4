#include "catalogo_destino.h"

void CatalogoDestino::setIntercalacion(const QString& nombre)
{
    const QString n = nombre.toUpper();
    m_binaria = n.contains(QStringLiteral("_BIN"));
    m_mayusculas = n.contains(QStringLiteral("_CS"));
    m_acentos = !n.contains(QStringLiteral("_AI"));
}

QString CatalogoDestino::clave(const QString& nombre) const
{
    if (m_binaria) return nombre;
    QString k = m_mayusculas ? nombre : nombre.toCaseFolded();
    if (!m_acentos) {
        QString sin;
        for (const QChar c : k.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing) sin += c;
        k = sin;
    }
    return k;
}

void CatalogoDestino::agregarColumna(const QString& tabla, const Columna& columna) { m_tablas[clave(tabla)].append(columna); }

void CatalogoDestino::agregarTabla(const QString& tabla, const QList<Columna>& columnas) { m_tablas[clave(tabla)] = columnas; }

bool CatalogoDestino::existe(const QString& tabla) const { return m_tablas.contains(clave(tabla)); }

QList<CatalogoDestino::Columna> CatalogoDestino::columnas(const QString& tabla) const { return m_tablas.value(clave(tabla)); }
