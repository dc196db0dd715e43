/*
 * Checks which widgets under a window ClearEdits empties. Line edits reached through a group box,
 * a tab page and a scroll area's content are cleared. Combo boxes lose their selection but keep
 * their items, and a double spin box goes to zero. A plain text edit, a check box, a spin box, the
 * number box from NovoNumero, a date edit and the line edit inside a frame class of its own all
 * keep what they held.
 */
#include "componentes/kit.h"
#include "core/clearedits.h"
#include "support/programadetestes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace tst_clearedits {

namespace {

// A component with a class of its own, as another module builds it: its box is its own.
class TFrameEndereco : public QFrame {
public:
    explicit TFrameEndereco(QWidget* parent) : QFrame(parent), edtRua(new QLineEdit(this)) {
        edtRua->setText("Rua do frame");
    }
    QLineEdit* edtRua;
};

// Creates a T parented to parent and named name; the name also labels the failures below. It joins
// parent's layout only when one is set, so the scroll area's content, which has none, just holds
// its child.
template <typename T> T* add(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(name);
    if (parent->layout())
        parent->layout()->addWidget(w);
    return w;
}

} // namespace

class TestClearEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearsTheWindowsOwnBoxesOnly();
};

void TestClearEdits::clearsTheWindowsOwnBoxesOnly() {
    QWidget janela;
    new QHBoxLayout(&janela);
    auto* edtNome = add<QLineEdit>(&janela, "edtNome");
    auto* grupo = add<QGroupBox>(&janela, "grupo");
    new QHBoxLayout(grupo);
    auto* edtGrupo = add<QLineEdit>(grupo, "edtGrupo");
    auto* abas = add<QTabWidget>(&janela, "abas");
    // addTab reparents the page into the tab widget, so edtAba is reached only through it.
    auto* pagina = new QWidget;
    abas->addTab(pagina, "Página");
    auto* edtAba = add<QLineEdit>(pagina, "edtAba");
    auto* rolagem = add<QScrollArea>(&janela, "rolagem");
    auto* conteudo = new QWidget;
    auto* edtRolagem = add<QLineEdit>(conteudo, "edtRolagem");
    // setWidget puts the content under the scroll area's viewport, one level further from the
    // window.
    rolagem->setWidget(conteudo);

    auto* cbLista = add<QComboBox>(grupo, "cbLista");
    cbLista->addItems({"Masculino", "Feminino"});
    cbLista->setCurrentIndex(1);
    auto* cbEditavel = add<QComboBox>(pagina, "cbEditavel");
    cbEditavel->setEditable(true);
    cbEditavel->addItems({"Facebook", "Instagram"});
    cbEditavel->setCurrentIndex(1);
    auto* edtValor = add<QDoubleSpinBox>(&janela, "edtValor");
    edtValor->setValue(12.5);

    auto* mmObs = add<QPlainTextEdit>(&janela, "mmObs");
    mmObs->setPlainText("observação");
    auto* ckAtivo = add<QCheckBox>(&janela, "ckAtivo");
    ckAtivo->setChecked(true);
    auto* edtQuantidade = add<QSpinBox>(&janela, "edtQuantidade");
    edtQuantidade->setValue(3);
    auto* edtParcelas = NovoNumero(&janela, "edtParcelas", TTipoDeColuna::Inteiro);
    edtParcelas->setValue(4);
    auto* dtHorario = add<QDateEdit>(&janela, "dtHorario");
    dtHorario->setDate(QDate(2024, 5, 10));
    auto* frame = new TFrameEndereco(grupo);

    for (QLineEdit* e : {edtNome, edtGrupo, edtAba, edtRolagem})
        e->setText("texto");

    ClearEdits(&janela);

    for (QLineEdit* e : {edtNome, edtGrupo, edtAba, edtRolagem})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    // A list-only combo is cleared by unselecting: index -1 and empty text, with both items still
    // there.
    QCOMPARE(cbLista->currentIndex(), -1);
    QCOMPARE(cbLista->currentText(), QString());
    QCOMPARE(cbLista->count(), 2);
    QCOMPARE(cbEditavel->currentText(), QString());
    QCOMPARE(cbEditavel->count(), 2);
    // Unlike the QSpinBox below, the double spin box is reset to 0.
    QCOMPARE(edtValor->value(), 0.0);

    QCOMPARE(mmObs->toPlainText(), "observação");
    QVERIFY(ckAtivo->isChecked());
    // The spin box's and the picker's own line edits are theirs: their values stay whole.
    QCOMPARE(edtQuantidade->value(), 3);
    QCOMPARE(edtParcelas->value(), 4.0);
    QCOMPARE(dtHorario->date(), QDate(2024, 5, 10));
    QCOMPARE(frame->edtRua->text(), "Rua do frame");
}

VESMA_TEST_MAIN(TestClearEdits)

} // namespace tst_clearedits

#include "tst_clearedits.moc"
