// The questions of the dialog seam as the user meets them: Enter or Esc never says yes.
#include "platform/dialogs.h"

#include "platform/questionwithcancel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
