#pragma once

#include "platform/error.h"

#include <QString>
#include <QStringList>

#include <vector>

// Statements sent together as one batch, one a line, so that a table's
// refresh costs few round trips. When the batch fails, the results it gave
// before the error tell which statement failed: every statement that gives a
// result (a row count or rows) and completed is counted, so the failed one is
// the first after them that can fail at all.
class Lote {
public:
    enum Resultado { SinResultado, ConResultado };
    enum Fallo { NoFalla, PuedeFallar };

    Lote& agregar(const QString& sentencia, Resultado resultado, Fallo fallo = PuedeFallar)
    {
        m_sentencias.push_back({sentencia, resultado == ConResultado, fallo == PuedeFallar});
        return *this;
    }

    QString texto() const
    {
        QStringList lineas;
        for (const auto& s : m_sentencias) lineas << s.texto;
        return lineas.join(QLatin1Char('\n'));
    }

    // The index of the statement that raised the error, or -1 when the error does not tell.
    int fallida(const platform::Error& e) const
    {
        const int resultados = e.resultsBefore();
        if (resultados < 0) return -1;
        int vistos = 0;
        for (size_t i = 0; i < m_sentencias.size(); ++i) {
            if (vistos == resultados && m_sentencias[i].puedeFallar) return int(i);
            if (m_sentencias[i].conResultado) ++vistos;
        }
        return -1;
    }

    // The statement that raised the error, or the whole batch when the error does not tell.
    QString sentenciaFallida(const platform::Error& e) const
    {
        const int i = fallida(e);
        return i < 0 ? texto() : m_sentencias[size_t(i)].texto;
    }

private:
    struct Sentencia {
        QString texto;
        bool conResultado;
        bool puedeFallar;
    };
    std::vector<Sentencia> m_sentencias;
};
