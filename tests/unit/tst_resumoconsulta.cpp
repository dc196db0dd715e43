/*
 * Checks the consultation summary. LinhasDoHistorico and LinhasDaConsulta turn a TResumoConsulta
 * into summary lines, EscreverResumo writes those lines into a QTextDocument, and MostrarResumo
 * shows them in a QTextEdit. Tests read the document back as plain strings with bold stretches in
 * brackets, so each expected line fixes both the words and which of them are bold. Other tests
 * cover ResumoDoProntuario building a summary from a JSON record, record text that must stay
 * literal rather than become markup, and a box whose height follows the number of lines even when
 * a line wraps.
 */
#include "support/programadetestes.h"
#include "views/resumoconsulta.h"

#include <QJsonObject>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace tst_resumoconsulta {

namespace {

// The document's lines as the user reads them, bold stretches in brackets.
QStringList Lido(const QTextDocument& documento) {
    QStringList linhas;
    for (QTextBlock bloco = documento.begin(); bloco.isValid(); bloco = bloco.next()) {
        QString linha;
        bool emNegrito = false;
        for (auto it = bloco.begin(); !it.atEnd(); ++it) {
            // A fragment counts as bold at QFont::Bold weight or heavier. A bracket is added only
            // when boldness changes, so neighbouring bold fragments merge into one bracketed
            // stretch.
            const bool negrito = it.fragment().charFormat().fontWeight() >= QFont::Bold;
            if (negrito != emNegrito)
                linha += negrito ? u'[' : u']';
            emNegrito = negrito;
            linha += it.fragment().text();
        }
        // Closes a bold stretch that runs to the end of the block, as in "[Ref: -1,00-0,50x180]".
        if (emNegrito)
            linha += u']';
        // Each QTextBlock gives one entry, so a paragraph that wraps on screen still counts as one
        // line here.
        linhas << linha;
    }
    return linhas;
}

QStringList Escrito(const QList<TLinhaResumo>& linhas) {
    // A fresh document per call, so no text from an earlier row carries over.
    QTextDocument documento;
    EscreverResumo(&documento, linhas);
    return Lido(documento);
}

// These are the date, plan and professional that make up the history's title line.
TResumoConsulta Cabecalho() {
    TResumoConsulta v;
    v.data = "05/03/2025";
    v.plano = "Vida Plena Saúde";
    v.profissional = "Dra Ana Souza";
    return v;
}

// Only the date is bold, and five blanks separate the fields.
const QString TituloDoHistorico = "[05/03/2025]     Vida Plena Saúde     Dra Ana Souza";

TResumoConsulta Completa() {
    TResumoConsulta v = Cabecalho();
    v.anamnese = "Baixa visual para perto.";
    v.avOD = "20/25";
    v.esfOD = "-1,25";
    v.cilOD = "-0,50";
    v.eixoOD = "180";
    v.avOE = "20/20";
    v.esfOE = "-1,00";
    v.cilOE = "-0,75";
    v.eixoOE = "170";
    v.tonometriaOD = "16";
    v.tonometriaOE = "18";
    v.tonometriaHorario = "10:15:00";
    v.biomicroscopia = "Córnea transparente.";
    v.mapeamento = "Retina aplicada.";
    v.diagnostico = "Presbiopia";
    v.conduta = "Óculos.";
    return v;
}

} // namespace

class TestResumoConsulta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historico_data();
    void historico();
    void consulta_data();
    void consulta();
    void textoDoProntuarioNaoViraFormatacao();
    void membrosDoProntuario();
    void alturaPelasLinhas_data();
    void alturaPelasLinhas();
    void linhaQueQuebraGuardaARolagem();
};

void TestResumoConsulta::historico_data() {
    QTest::addColumn<TResumoConsulta>("visita");
    QTest::addColumn<QStringList>("linhas");
    // The left eye's line is indented to sit under the right eye's values, and the pressure time
    // is cut from 10:15:00 to 10:15.
    QTest::newRow("whole visit") << Completa()
                                 << QStringList{TituloDoHistorico,
                                                "Baixa visual para perto.",
                                                "[AV:] 20/25  [-1,25-0,50x180]",
                                                "       20/20  [-1,00-0,75x170]",
                                                "[Pio]: 16/18 mmHg às 10:15",
                                                "[Bio: ]Córnea transparente.",
                                                "[Mapa: ]Retina aplicada.",
                                                "[Dx: ]Presbiopia",
                                                "[Rx: ]Óculos."};
    TResumoConsulta v = Cabecalho();
    // With only the title fields filled, only the title is written; empty sections add no blank
    // lines.
    QTest::newRow("nothing but the visit") << v << QStringList{TituloDoHistorico};
    v.esfOD = "-1,00";
    v.cilOD = "-0,50";
    v.eixoOD = "180";
    // Without acuity, the right refraction gets a "Ref:" label and the whole line is bold.
    QTest::newRow("right refraction without acuity: all bold")
        << v << QStringList{TituloDoHistorico, "[Ref: -1,00-0,50x180]"};
    v = Cabecalho();
    v.avOD = "20/20";
    QTest::newRow("right acuity without refraction")
        << v << QStringList{TituloDoHistorico, "[AV:] 20/20  "};
    v = Cabecalho();
    v.esfOE = "+0,50";
    // Without acuity, the left refraction is indented by eight blanks.
    QTest::newRow("left refraction without acuity")
        << v << QStringList{TituloDoHistorico, "        [+0,50]"};
    // An axis is set while the sphere is cleared, which must give no refraction line at all.
    v.eixoOE = "90";
    v.esfOE.clear();
    QTest::newRow("an axis alone is no refraction") << v << QStringList{TituloDoHistorico};
    v = Cabecalho();
    v.tonometriaOD = "14";
    v.tonometriaHorario = "09:30:00";
    // The missing left pressure is shown as "-".
    QTest::newRow("right pressure only")
        << v << QStringList{TituloDoHistorico, "[Pio]: 14/- mmHg às 09:30"};
    v = Cabecalho();
    v.plano.clear();
    // A missing plan keeps both separators, so five plus five blanks stand together.
    QTest::newRow("no plan: ten blanks") << v << QStringList{"[05/03/2025]          Dra Ana Souza"};
    v = Cabecalho();
    v.data.clear();
    // Bold covers the first ten characters of the title whatever they are: with no date, that is
    // five blanks plus "Vida ".
    QTest::newRow("no date: the first ten characters still bold")
        << v << QStringList{"[     Vida ]Plena Saúde     Dra Ana Souza"};
    v = Cabecalho();
    v.anamnese = "Primeira linha\nsegunda linha";
    v.conduta = "Colírio\r\nRetorno";
    // Both \n and \r\n split a text; the line after a break gets no label and no bold.
    QTest::newRow("line breaks inside a text")
        << v
        << QStringList{TituloDoHistorico, "Primeira linha", "segunda linha", "[Rx: ]Colírio",
                       "Retorno"};
}

void TestResumoConsulta::historico() {
    QFETCH(TResumoConsulta, visita);
    QFETCH(QStringList, linhas);
    QCOMPARE(Escrito(LinhasDoHistorico(visita)), linhas);
}

void TestResumoConsulta::consulta_data() {
    QTest::addColumn<TResumoConsulta>("consulta");
    QTest::addColumn<QStringList>("linhas");
    // Unlike the history, the consultation has no title, puts biomicroscopy before the pressures
    // and writes the label as "[Pio: ]".
    QTest::newRow("whole consultation: biomicroscopy before the pressures")
        << Completa()
        << QStringList{"Baixa visual para perto.",
                       "[AV:] 20/25  [-1,25-0,50x180]",
                       "       20/20  [-1,00-0,75x170]",
                       "[Bio: ]Córnea transparente.",
                       "[Pio: ]16/18 mmHg às 10:15",
                       "[Mapa: ]Retina aplicada.",
                       "[Dx: ]Presbiopia",
                       "[Rx: ]Óculos."};
    // A QTextDocument always holds one block, so writing no lines reads back as one empty string.
    QTest::newRow("no record") << TResumoConsulta{} << QStringList{""};
    TResumoConsulta c;
    c.avOD = "20/20";
    c.esfOD = "-1,00";
    QTest::newRow("acuity and sphere") << c << QStringList{"[AV:] 20/20  [-1,00]"};
    c = {};
    c.esfOD = "-1,00";
    c.cilOD = "-0,50";
    c.eixoOD = "180";
    // Here "Ref:" is bold only as a label and two blanks follow it, while the history form makes
    // the whole line bold.
    QTest::newRow("right refraction without acuity: two blanks")
        << c << QStringList{"[Ref]:  [-1,00-0,50x180]"};
    c = {};
    c.avOE = "20/40";
    QTest::newRow("left acuity without refraction") << c << QStringList{"       20/40  "};
    c = {};
    c.tonometriaOE = "18";
    // A time given without seconds is shown as it is.
    c.tonometriaHorario = "10:15";
    QTest::newRow("left pressure only") << c << QStringList{"[Pio: ]-/18 mmHg às 10:15"};
}

void TestResumoConsulta::consulta() {
    QFETCH(TResumoConsulta, consulta);
    QFETCH(QStringList, linhas);
    QCOMPARE(Escrito(LinhasDaConsulta(consulta)), linhas);
}

void TestResumoConsulta::textoDoProntuarioNaoViraFormatacao() {
    TResumoConsulta v = Cabecalho();
    v.anamnese = "<b>x</b> &amp; <i>y";
    v.biomicroscopia = "<img src=\"a.png\">";
    QTextDocument documento;
    EscreverResumo(&documento, LinhasDoHistorico(v));
    QCOMPARE(Lido(documento),
             (QStringList{TituloDoHistorico, "<b>x</b> &amp; <i>y", "[Bio: ]<img src=\"a.png\">"}));
    // The record text must be escaped in the HTML, so the literal "<img" never appears as an
    // element.
    QVERIFY(!documento.toHtml().contains("<img"));
}

void TestResumoConsulta::membrosDoProntuario() {
    // Record keys are in snake_case; a JSON null member is expected to read as an empty string.
    const QJsonObject prontuario{{"anamnese", "Dor."},
                                 {"biomicroscopia", QJsonValue(QJsonValue::Null)},
                                 {"av_l_od", "20/20"},
                                 {"esf_oe", "-1,00"},
                                 {"eixo_oe", "170"},
                                 {"tonometria_od", "15,5"},
                                 {"tonometria_horario", "08:20:00"},
                                 {"conduta", "Óculos."}};
    // Only record fields are filled; date, plan and professional stay empty.
    const TResumoConsulta c = ResumoDoProntuario(prontuario);
    QCOMPARE(c.anamnese, "Dor.");
    QCOMPARE(c.biomicroscopia, "");
    QCOMPARE(c.avOD, "20/20");
    QCOMPARE(c.esfOE, "-1,00");
    QCOMPARE(c.eixoOE, "170");
    QCOMPARE(c.tonometriaOD, "15,5");
    QCOMPARE(c.tonometriaHorario, "08:20:00");
    QCOMPARE(c.conduta, "Óculos.");
    QVERIFY(c.data.isEmpty() && c.plano.isEmpty() && c.profissional.isEmpty());
    // An appointment without a record row has nothing to sum up.
    QCOMPARE(Escrito(LinhasDaConsulta(ResumoDoProntuario(QJsonValue::Undefined))), QStringList{""});
}

void TestResumoConsulta::alturaPelasLinhas_data() {
    QTest::addColumn<TResumoConsulta>("visita");
    QTest::addColumn<int>("altura");
    // The expected heights fit 26 pixels for one line plus 20 for each further line: five lines
    // give 26 + 4 × 20 = 106.
    QTest::newRow("one line") << Cabecalho() << 26;
    TResumoConsulta v = Cabecalho();
    v.anamnese = "a\nb";
    v.biomicroscopia = "c";
    v.conduta = "d";
    // The five lines are the title, "a", "b", Bio and Rx, because the break in the anamnesis makes
    // two lines.
    QTest::newRow("five lines, two from one text") << v << 106;
}

void TestResumoConsulta::alturaPelasLinhas() {
    QFETCH(TResumoConsulta, visita);
    QFETCH(int, altura);
    QTextEdit caixa;
    MostrarResumo(&caixa, LinhasDoHistorico(visita));
    QCOMPARE(caixa.height(), altura);
    QVERIFY(caixa.isReadOnly());
    // The box is expected to be read-only with its cursor at the start, so it opens scrolled to
    // the top.
    QCOMPARE(caixa.textCursor().position(), 0);
}

// Both visits give two logical lines, so both boxes get the same height. At 9 pt and 420 px the
// long anamnesis wraps, and the extra text must go into the scroll range instead of making the box
// taller.
void TestResumoConsulta::linhaQueQuebraGuardaARolagem() {
    TResumoConsulta curta = Cabecalho();
    curta.anamnese = "Dor.";
    TResumoConsulta longa = curta;
    longa.anamnese = QString("Refere baixa visual para perto há um ano. ").repeated(6);
    QTextEdit caixas[2];
    MostrarResumo(&caixas[0], LinhasDoHistorico(curta));
    MostrarResumo(&caixas[1], LinhasDoHistorico(longa));
    QFont fonte = caixas[0].font();
    fonte.setPointSize(9);
    for (QTextEdit& caixa : caixas) {
        caixa.setFont(fonte);
        caixa.setFixedWidth(420);
        caixa.show();
    }
    // Layout happens only once the windows are shown, so the test waits for exposure before
    // reading the scroll bar.
    QVERIFY(QTest::qWaitForWindowExposed(&caixas[1]));
    QCOMPARE(caixas[0].verticalScrollBar()->maximum(), 0);
    QVERIFY(caixas[1].verticalScrollBar()->maximum() > 0);
    QCOMPARE(caixas[1].height(), caixas[0].height());
}

VESMA_TEST_MAIN(TestResumoConsulta)

} // namespace tst_resumoconsulta

#include "tst_resumoconsulta.moc"
