#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

class QTextDocument;
class QTextEdit;

// The texts of one visit that the attendance page's history and the record window's list of
// consultations sum up in a few short lines.
struct TResumoConsulta {
    QString data; // as shown
    QString plano;
    QString profissional;
    QString anamnese;
    QString biomicroscopia;
    QString mapeamento;
    QString avOD, avOE;
    QString esfOD, cilOD, eixoOD;
    QString esfOE, cilOE, eixoOE;
    QString tonometriaOD, tonometriaOE, tonometriaHorario;
    QString diagnostico;
    QString conduta;
};

// A piece of a summary line, in bold or regular type.
struct TTrecho {
    QString texto;
    bool negrito = false;
    bool operator==(const TTrecho&) const = default;
};
using TLinhaResumo = QList<TTrecho>;

// The record members of a visit from a `prontuario` object; missing or null members are empty.
// The date, plan and professional come from elsewhere and stay empty here.
TResumoConsulta ResumoDoProntuario(const QJsonValue& prontuario);

// The history box of a past visit: the date line, then anamnesis, refraction and acuity per
// eye, pressures, biomicroscopy, mapping, diagnosis and conduct, each only when it has text.
QList<TLinhaResumo> LinhasDoHistorico(const TResumoConsulta& visita);
// The summary under a consultation's title bar in the record window: the same lines without
// the date line, biomicroscopy before the pressures.
QList<TLinhaResumo> LinhasDaConsulta(const TResumoConsulta& consulta);

// Replaces the document's text with the lines, one block each. The texts go in as plain text,
// so a "<" in a record never turns into markup.
void EscreverResumo(QTextDocument* documento, const QList<TLinhaResumo>& linhas);

// One eye's refraction: the sphere, or sphere + cylinder + "x" + axis; empty without either.
QString MontarLinhaRefracao(const QString& esf, const QString& cil, const QString& eixo);
// "14/16 mmHg às 09:30", a missing eye as "-"; empty without pressures.
QString MontarTonometria(const QString& od, const QString& oe, const QString& horario);
// The height in pixels of a box of that many lines.
int AjustarAlturaRichMemo(int linhas);

// A read-only box of the lines whose height follows their count (the document's blocks, so a
// text holding line breaks counts each); lines that wrap leave a scroll bar to reach them.
void MostrarResumo(QTextEdit* caixa, const QList<TLinhaResumo>& linhas);
