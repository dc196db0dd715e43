// The questions of the dialog seam as the user meets them: Enter or Esc never says yes.
#include "platform/dialogs.h"
#include "support/programadetestes.h"

#include "platform/questionwithcancel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tst_dialogs {

namespace {

// Presses `key` in the next message box once it is up; `padrao` gets its default button's text.
void ResponderCom(Qt::Key key, QString* padrao) {
    QTimer::singleShot(0, [key, padrao] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) {
            ResponderCom(key, padrao);
            return;
        }
        *padrao = caixa->defaultButton() ? caixa->defaultButton()->text() : QString();
        QTest::keyClick(caixa, key);
    });
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterNaoConfirma();
    void comCancelarEnterEEscFicam_data();
    void comCancelarEnterEEscFicam();
    void modoDeTesteDaAsRespostasNaOrdem();
    void caixasMostramOTextoComoDigitado_data();
    void caixasMostramOTextoComoDigitado();
    void caixaCurtaTemOTituloInteiro_data() { caixasMostramOTextoComoDigitado_data(); }
    void caixaCurtaTemOTituloInteiro();
};

void TestDialogs::enterNaoConfirma() {
    Dialogs::setTestMode(false);
    QString padrao;
    ResponderCom(Qt::Key_Return, &padrao);
    QVERIFY(!Dialogs::Question("Deseja apagar o(a) Atestado selecionado(a)?"));
    QCOMPARE(padrao, "Não");
}

void TestDialogs::comCancelarEnterEEscFicam_data() {
    QTest::addColumn<int>("tecla");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestDialogs::comCancelarEnterEEscFicam() {
    QFETCH(int, tecla);
    Dialogs::setTestMode(false);
    QString padrao;
    ResponderCom(Qt::Key(tecla), &padrao);
    QCOMPARE(Dialogs::QuestionWithCancel("Gravar as alterações antes de sair?"),
             Dialogs::Answer::Cancel);
    QCOMPARE(padrao, "Cancelar");
}

void TestDialogs::modoDeTesteDaAsRespostasNaOrdem() {
    Dialogs::setTestMode(true);
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    Dialogs::setNextAnswer(true);
    QCOMPARE(Dialogs::QuestionWithCancel("Primeira?"), Dialogs::Answer::No);
    QVERIFY(Dialogs::Question("Segunda?"));
    // None queued: the answer that keeps everything as it is.
    QCOMPARE(Dialogs::QuestionWithCancel("Terceira?"), Dialogs::Answer::Cancel);
    QVERIFY(!Dialogs::Question("Quarta?"));
    QCOMPARE(Dialogs::takeShown().size(), 4);
    Dialogs::setTestMode(false);
}

void TestDialogs::caixasMostramOTextoComoDigitado_data() {
    QTest::addColumn<int>("tipo");
    QTest::newRow("message") << int(Dialogs::Kind::Message);
    QTest::newRow("warning") << int(Dialogs::Kind::Warning);
    QTest::newRow("error") << int(Dialogs::Kind::Error);
    QTest::newRow("question") << int(Dialogs::Kind::Question);
}

namespace {

// Shows `texto` in a box of `tipo` and hands the box, once it is up, to `ler`; Esc closes it.
void MostrarELer(Dialogs::Kind tipo, const QString& texto,
                 const std::function<void(const QMessageBox&)>& ler) {
    Dialogs::setTestMode(false);
    const std::function<void()> quandoAberta = [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible()) {
            QTimer::singleShot(0, quandoAberta);
            return;
        }
        ler(*caixa);
        QTest::keyClick(caixa, Qt::Key_Escape);
    };
    QTimer::singleShot(0, quandoAberta);
    switch (tipo) {
    case Dialogs::Kind::Message:
        Dialogs::Message(texto);
        break;
    case Dialogs::Kind::Warning:
        Dialogs::Warning(texto);
        break;
    case Dialogs::Kind::Error:
        Dialogs::Error(texto, "detalhe");
        break;
    default:
        Dialogs::Question(texto);
        break;
    }
}

} // namespace

// A patient's name typed as markup is shown with its tags, never drawn as a red bold warning.
void TestDialogs::caixasMostramOTextoComoDigitado() {
    QFETCH(int, tipo);
    const QString texto = R"(<b><font color="red">X</font></b> Maria)";
    Qt::TextFormat formato = Qt::AutoText;
    QString mostrado;
    MostrarELer(Dialogs::Kind(tipo), texto, [&](const QMessageBox& caixa) {
        formato = caixa.textFormat();
        mostrado = caixa.text();
    });
    QCOMPARE(formato, Qt::PlainText);
    QCOMPARE(mostrado, texto);
}

// A box of a few words still holds its title whole in a window manager's bar: the title in bold
// beside the bar's icon and three buttons, each about twice as wide as a line is high.
void TestDialogs::caixaCurtaTemOTituloInteiro() {
    QFETCH(int, tipo);
    QString titulo;
    int largura = 0;
    int precisa = 0;
    MostrarELer(Dialogs::Kind(tipo), "Gravado.", [&](const QMessageBox& caixa) {
        titulo = caixa.windowTitle();
        largura = caixa.width();
        QFont letra = caixa.font();
        letra.setBold(true);
        const QFontMetrics medida(letra);
        precisa = medida.horizontalAdvance(titulo) + 4 * 2 * medida.height();
    });
    QVERIFY(!titulo.isEmpty());
    QVERIFY2(largura >= precisa, qPrintable(QString("%1 px de %2").arg(largura).arg(precisa)));
}

VESMA_TEST_MAIN(TestDialogs)

} // namespace tst_dialogs

#include "tst_dialogs.moc"
