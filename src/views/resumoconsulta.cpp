/*
 * Turns a consultation record into summary lines and shows them as rich text. ResumoDoProntuario
 * copies the record's JSON members into a TResumoConsulta. LinhasDoHistorico (which adds a title
 * line) and LinhasDaConsulta (which does not) build lines out of pieces, each piece either bold or
 * regular. EscreverResumo writes the lines into a QTextDocument, one block per line, and
 * MostrarResumo also sizes a QTextEdit to their count through AjustarAlturaRichMemo. The
 * refraction and pressure helpers format values kept as typed text.
 */
#include "views/resumoconsulta.h"

#include "platform/jsonreader.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

TTrecho negrito(const QString& texto) {
    return {texto, true};
}

TTrecho regular(const QString& texto) {
    return {texto, false};
}

// Optional lines that start with a caption: "Bio: " + the text.
void AcrescentarSeHouver(QList<TLinhaResumo>& linhas, const QString& rotulo, const QString& texto,
                         int emNegrito) {
    // An empty value drops the whole line, caption included.
    if (texto.isEmpty())
        return;
    const QString linha = rotulo + texto;
    // emNegrito counts characters of caption plus text: "Pio: " with 3 makes "Pio" bold and leaves
    // ": 15/16 mmHg às 14:30" regular; with 5, the caption and its space are bold.
    linhas << TLinhaResumo{negrito(linha.left(emNegrito)), regular(linha.mid(emNegrito))};
}

// The refraction lines of both eyes; the left eye's values stand under the right eye's.
// rotuloSemAcuidade is the caption of the right eye's line without acuity, emNegritoSemAcuidade
// how much of it is bold.
void AcrescentarRefracao(QList<TLinhaResumo>& linhas, const TResumoConsulta& c,
                         const QString& rotuloSemAcuidade, int emNegritoSemAcuidade) {
    const QString od = MontarLinhaRefracao(c.esfOD, c.cilOD, c.eixoOD);
    const QString oe = MontarLinhaRefracao(c.esfOE, c.cilOE, c.eixoOE);
    // Without acuity but with a refraction, a caption line is written, its caption split at
    // emNegritoSemAcuidade; with neither, there is no right-eye line. With acuity the line is
    // written even when od is empty, and its empty bold piece is dropped later.
    if (c.avOD.isEmpty() && !od.isEmpty())
        linhas << TLinhaResumo{negrito(rotuloSemAcuidade.left(emNegritoSemAcuidade)),
                               regular(rotuloSemAcuidade.mid(emNegritoSemAcuidade)), negrito(od)};
    else if (!c.avOD.isEmpty())
        linhas << TLinhaResumo{negrito("AV:"), regular(" " + c.avOD + "  "), negrito(od)};
    // The left eye follows the same cases, with spaces in place of a caption.
    if (c.avOE.isEmpty() && !oe.isEmpty())
        linhas << TLinhaResumo{regular(QString(8, u' ')), negrito(oe)};
    else if (!c.avOE.isEmpty())
        linhas << TLinhaResumo{regular(QString(7, u' ') + c.avOE + "  "), negrito(oe)};
}

// Drops empty pieces, so that equal lines compare equal however they were put together.
QList<TLinhaResumo> semTrechosVazios(QList<TLinhaResumo> linhas) {
    // Only pieces are removed; a line whose pieces are all empty stays as an empty line.
    for (TLinhaResumo& linha : linhas)
        linha.removeIf([](const TTrecho& t) { return t.texto.isEmpty(); });
    return linhas;
}

} // namespace

TResumoConsulta ResumoDoProntuario(const QJsonValue& prontuario) {
    TResumoConsulta c;
    // Each member's text goes to the field it points at; data, plano and profissional are not read
    // here.
    const std::pair<QString*, const char*> membros[] = {
        {&c.anamnese, "anamnese"},
        {&c.biomicroscopia, "biomicroscopia"},
        {&c.mapeamento, "mapeamento"},
        {&c.avOD, "av_l_od"},
        {&c.avOE, "av_l_oe"},
        {&c.esfOD, "esf_od"},
        {&c.cilOD, "cil_od"},
        {&c.eixoOD, "eixo_od"},
        {&c.esfOE, "esf_oe"},
        {&c.cilOE, "cil_oe"},
        {&c.eixoOE, "eixo_oe"},
        {&c.tonometriaOD, "tonometria_od"},
        {&c.tonometriaOE, "tonometria_oe"},
        {&c.tonometriaHorario, "tonometria_horario"},
        {&c.diagnostico, "diagnostico"},
        {&c.conduta, "conduta"}};
    for (const auto& [campo, membro] : membros)
        *campo = JsonText(prontuario, membro);
    return c;
}

QList<TLinhaResumo> LinhasDoHistorico(const TResumoConsulta& visita) {
    const QString blancos(5, u' ');
    const QString titulo = visita.data + blancos + visita.plano + blancos + visita.profissional;
    // The first ten characters of the title are bold and the rest regular.
    QList<TLinhaResumo> linhas{TLinhaResumo{negrito(titulo.left(10)), regular(titulo.mid(10))}};
    if (!visita.anamnese.isEmpty())
        linhas << TLinhaResumo{regular(visita.anamnese)};
    // Without acuity the whole right-eye line is bold.
    AcrescentarRefracao(linhas, visita, "Ref: ", 5);
    // Here Pio comes before Bio and only "Pio" is bold; LinhasDaConsulta puts Bio first and bolds
    // "Pio: ".
    AcrescentarSeHouver(
        linhas, "Pio: ",
        MontarTonometria(visita.tonometriaOD, visita.tonometriaOE, visita.tonometriaHorario), 3);
    AcrescentarSeHouver(linhas, "Bio: ", visita.biomicroscopia, 5);
    AcrescentarSeHouver(linhas, "Mapa: ", visita.mapeamento, 6);
    AcrescentarSeHouver(linhas, "Dx: ", visita.diagnostico, 4);
    AcrescentarSeHouver(linhas, "Rx: ", visita.conduta, 4);
    return semTrechosVazios(linhas);
}

QList<TLinhaResumo> LinhasDaConsulta(const TResumoConsulta& consulta) {
    QList<TLinhaResumo> linhas;
    if (!consulta.anamnese.isEmpty())
        linhas << TLinhaResumo{regular(consulta.anamnese)};
    // "Ref:  " with 3 makes only "Ref" bold, unlike the history's all-bold "Ref: ".
    AcrescentarRefracao(linhas, consulta, "Ref:  ", 3);
    AcrescentarSeHouver(linhas, "Bio: ", consulta.biomicroscopia, 5);
    AcrescentarSeHouver(
        linhas, "Pio: ",
        MontarTonometria(consulta.tonometriaOD, consulta.tonometriaOE, consulta.tonometriaHorario),
        5);
    AcrescentarSeHouver(linhas, "Mapa: ", consulta.mapeamento, 6);
    AcrescentarSeHouver(linhas, "Dx: ", consulta.diagnostico, 4);
    AcrescentarSeHouver(linhas, "Rx: ", consulta.conduta, 4);
    return semTrechosVazios(linhas);
}

void EscreverResumo(QTextDocument* documento, const QList<TLinhaResumo>& linhas) {
    documento->clear();
    // The array is indexed by the piece's bool: 0 is regular, 1 is bold.
    QTextCharFormat formatos[2];
    formatos[0].setFontWeight(QFont::Normal);
    formatos[1].setFontWeight(QFont::Bold);
    QTextCursor cursor(documento);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        // A new block is inserted only between lines, so the last line leaves no empty paragraph
        // after it.
        if (i > 0)
            cursor.insertBlock();
        for (const TTrecho& trecho : linhas[i])
            cursor.insertText(trecho.texto, formatos[trecho.negrito]);
    }
}

void MostrarResumo(QTextEdit* caixa, const QList<TLinhaResumo>& linhas) {
    caixa->setReadOnly(true);
    EscreverResumo(caixa->document(), linhas);
    // The cursor goes back to the start so the box shows the first line.
    caixa->moveCursor(QTextCursor::Start);
    // The height comes from the block count, one block per line, or a single block for an empty
    // list.
    caixa->setFixedHeight(AjustarAlturaRichMemo(caixa->document()->blockCount()));
}

QString MontarLinhaRefracao(const QString& esf, const QString& cil, const QString& eixo) {
    // Without a cylinder only the sphere is shown; otherwise esf "+1.00", cil "-0.50" and eixo
    // "90" give "+1.00-0.50x90".
    if (cil.isEmpty())
        return esf;
    return esf + cil + "x" + eixo;
}

QString MontarTonometria(const QString& od, const QString& oe, const QString& horario) {
    // With both eyes empty the result is empty, and AcrescentarSeHouver then drops the line.
    if (od.isEmpty() && oe.isEmpty())
        return {};
    // A missing eye shows as "-" and only the first five characters of the time are kept: od "15",
    // no oe and horario "14:30:00" give "15/- mmHg às 14:30".
    return (od.isEmpty() ? "-" : od) + "/" + (oe.isEmpty() ? "-" : oe) + " mmHg às " +
           horario.left(5);
}

int AjustarAlturaRichMemo(int linhas) {
    // 0 and 1 lines both give 26; each further line adds 20, so 3 lines give 66.
    return linhas == 0 ? 26 : 26 + 20 * (linhas - 1);
}
