/*
 * Checks how PintarCelulaDaLista turns a list cell's role and state (data or header row, closed,
 * colour, appointment, mouse, focus) into a background, a text colour, bold and a button flag, and
 * how ClarearCor lightens a colour. Colours are written as "$00..." strings and converted by
 * CorDoTexto, and paints are compared by QColor::name(), so only RGB counts.
 */
#include "componentes/cordotexto.h"
#include "componentes/pintarceluladalista.h"
#include "support/programadetestes.h"

#include <QTest>

// Both structs are registered so they can be test data columns.
Q_DECLARE_METATYPE(TCelulaDaLista)
Q_DECLARE_METATYPE(TPinturaDaCelula)

namespace tst_pintarceluladalista {

namespace {

// Sets only the role and the data-row flag; every other member keeps whatever default the struct
// gives it.
TCelulaDaLista Celula(TPapelDaCelula papel, bool dados = true) {
    TCelulaDaLista c;
    c.papel = papel;
    c.linhaDeDados = dados;
    return c;
}

// Unless a row says otherwise, the text is black, not bold, and has no button.
TPinturaDaCelula Pintura(const QString& fundo, const QString& texto = "$00000000",
                         bool negrito = false, bool botao = false) {
    TPinturaDaCelula p;
    p.fundo = CorDoTexto(fundo);
    p.texto = CorDoTexto(texto);
    p.negrito = negrito;
    p.botao = botao;
    return p;
}

// The plain white background that most uncoloured cells expect.
const QString Branco = "$00FFFFFF";

} // namespace

class TestPintarCelulaDaLista : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regras_data();
    void regras();
    void clarear_data();
    void clarear();
};

void TestPintarCelulaDaLista::regras_data() {
    QTest::addColumn<TCelulaDaLista>("celula");
    QTest::addColumn<TPinturaDaCelula>("pintura");

    // A data row's time cell has a fixed shaded background with bold black text, while the header
    // row's time cell is plain white.
    QTest::newRow("time of a data row")
        << Celula(TPapelDaCelula::Horario) << Pintura("$00EEE8E6", "$00000000", true);
    QTest::newRow("time of the header row")
        << Celula(TPapelDaCelula::Horario, false) << Pintura(Branco);
    auto fechado = Celula(TPapelDaCelula::Horario);
    fechado.fechado = true;
    // A closed time keeps the bold text but gets a different fixed background.
    QTest::newRow("closed time") << fechado << Pintura("$00A07878", "$00000000", true);

    auto nome = Celula(TPapelDaCelula::Nome);
    nome.cor = "$000080FF";
    // The type colour fills the name cell only on a data row; without a colour, or on the header,
    // it stays white.
    QTest::newRow("name with a type colour") << nome << Pintura("$000080FF");
    QTest::newRow("name without a type colour") << Celula(TPapelDaCelula::Nome) << Pintura(Branco);
    auto nomeNoCabecalho = nome;
    nomeNoCabecalho.linhaDeDados = false;
    QTest::newRow("name cell of the header") << nomeNoCabecalho << Pintura(Branco);

    auto situacao = Celula(TPapelDaCelula::CorDaSituacao);
    situacao.cor = "$00009B00";
    // The text takes the same colour as the background, so only the swatch shows.
    QTest::newRow("situation is a bare swatch") << situacao << Pintura("$00009B00", "$00009B00");
    QTest::newRow("no situation colour")
        << Celula(TPapelDaCelula::CorDaSituacao) << Pintura(Branco);

    auto botao = Celula(TPapelDaCelula::Botao);
    botao.temAgendamento = true;
    // The button flag is set only on a data row that holds an appointment.
    QTest::newRow("button of an appointment") << botao << Pintura(Branco, "$00000000", false, true);
    QTest::newRow("button of an empty row") << Celula(TPapelDaCelula::Botao) << Pintura(Branco);
    auto botaoNoCabecalho = botao;
    botaoNoCabecalho.linhaDeDados = false;
    QTest::newRow("button cell of the header") << botaoNoCabecalho << Pintura(Branco);

    // Under the mouse: white becomes the pale highlight, a colour is lightened by 40 %, and
    // the focused cell by 20 %.
    auto sobreBranco = Celula(TPapelDaCelula::Outra);
    sobreBranco.mouseSobre = true;
    QTest::newRow("white under the mouse") << sobreBranco << Pintura("$00E0F8F8");
    auto sobreCor = nome;
    sobreCor.mouseSobre = true;
    // The expected colour comes from ClarearCor itself, so this row checks which fraction is
    // chosen; the lightening arithmetic is checked in clarear.
    TPinturaDaCelula clara = Pintura("$000080FF");
    clara.fundo = ClarearCor(clara.fundo, 0.4);
    QTest::newRow("colour under the mouse") << sobreCor << clara;
    auto focada = sobreCor;
    focada.focada = true;
    TPinturaDaCelula focadaClara = Pintura("$000080FF");
    focadaClara.fundo = ClarearCor(focadaClara.fundo, 0.2);
    QTest::newRow("focused under the mouse") << focada << focadaClara;
    auto focadaBranca = sobreBranco;
    focadaBranca.focada = true;
    // Focus over a white cell keeps plain white, not the pale highlight.
    QTest::newRow("focused white under the mouse") << focadaBranca << Pintura(Branco);
}

void TestPintarCelulaDaLista::regras() {
    QFETCH(TCelulaDaLista, celula);
    QFETCH(TPinturaDaCelula, pintura);
    const TPinturaDaCelula feita = PintarCelulaDaLista(celula);
    // name() gives #RRGGBB, so alpha differences never fail these comparisons.
    QCOMPARE(feita.fundo.name(), pintura.fundo.name());
    QCOMPARE(feita.texto.name(), pintura.texto.name());
    QCOMPARE(feita.negrito, pintura.negrito);
    QCOMPARE(feita.botao, pintura.botao);
}

void TestPintarCelulaDaLista::clarear_data() {
    QTest::addColumn<QColor>("cor");
    QTest::addColumn<double>("fracao");
    QTest::addColumn<double>("luz");
    // Lightness rises by the fraction of its distance to full lightness; grey stays grey.
    QTest::newRow("black by 40 %") << QColor(Qt::black) << 0.4 << 0.4;
    // Traced as L + f*(1-L): black 0 + 0.4*1 = 0.4, grey 0.5 + 0.2*0.5 = 0.6, red 0.5 + 0.4*0.5 =
    // 0.7, white stays 1.
    QTest::newRow("mid grey by 20 %") << QColor::fromHslF(0, 0, 0.5f) << 0.2 << 0.6;
    QTest::newRow("red by 40 %") << QColor(Qt::red) << 0.4 << 0.7;
    QTest::newRow("white stays white") << QColor(Qt::white) << 0.4 << 1.0;
}

void TestPintarCelulaDaLista::clarear() {
    QFETCH(QColor, cor);
    QFETCH(double, fracao);
    QFETCH(double, luz);
    const QColor clara = ClarearCor(cor, fracao).toHsl();
    // The 0.01 tolerance absorbs rounding to 8-bit channels, and the message prints the lightness
    // actually obtained.
    QVERIFY2(qAbs(clara.lightnessF() - luz) < 0.01,
             qPrintable(QString::number(clara.lightnessF())));
    // Only whether saturation is near zero must match, so grey stays grey and a colour stays
    // coloured; the exact saturation is not checked.
    QCOMPARE(clara.hslSaturationF() < 0.01, cor.toHsl().hslSaturationF() < 0.01);
}

VESMA_TEST_MAIN(TestPintarCelulaDaLista)

} // namespace tst_pintarceluladalista

#include "tst_pintarceluladalista.moc"
