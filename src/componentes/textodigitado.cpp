#include "componentes/textodigitado.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// Boxes of the dialog a person types into, by their own names: read-only ones only show, and
// the inner editors of spin boxes and date boxes (named "qt_...") hold choices, not text.
bool digitavel(const QWidget* caixa, bool somenteLeitura) {
    return !caixa->objectName().isEmpty() && !caixa->objectName().startsWith("qt_") &&
           !somenteLeitura;
}

QHash<QString, QString> textos(const QWidget* janela) {
    QHash<QString, QString> lidos;
    for (const QLineEdit* caixa : janela->findChildren<QLineEdit*>()) {
        if (digitavel(caixa, caixa->isReadOnly()))
            lidos.insert(caixa->objectName(), caixa->text());
    }
    for (const QPlainTextEdit* caixa : janela->findChildren<QPlainTextEdit*>()) {
        if (digitavel(caixa, caixa->isReadOnly()))
            lidos.insert(caixa->objectName(), caixa->toPlainText());
    }
    for (const QTextEdit* caixa : janela->findChildren<QTextEdit*>()) {
        if (digitavel(caixa, caixa->isReadOnly()))
            lidos.insert(caixa->objectName(), caixa->toPlainText());
    }
    return lidos;
}

// What the lists, dates and number boxes show: a choice made is a change as much as typing.
QHash<QString, QString> escolhas(const QWidget* janela) {
    QHash<QString, QString> lidas;
    for (const QComboBox* lista : janela->findChildren<QComboBox*>()) {
        if (digitavel(lista, false))
            lidas.insert(lista->objectName(), lista->currentText());
    }
    for (const QAbstractSpinBox* caixa : janela->findChildren<QAbstractSpinBox*>()) {
        if (digitavel(caixa, caixa->isReadOnly()))
            lidas.insert(caixa->objectName(), caixa->text());
    }
    return lidas;
}

bool dentroDe(const QWidget* caixa, const QList<const QWidget*>& fora) {
    return std::any_of(fora.cbegin(), fora.cend(),
                       [caixa](const QWidget* w) { return w && w->isAncestorOf(caixa); });
}

bool difere(const QWidget* janela, const QHash<QString, QString>& agora,
            const QHash<QString, QString>& carregado, const QList<const QWidget*>& fora) {
    for (auto it = agora.cbegin(); it != agora.cend(); ++it) {
        if (carregado.value(it.key()) != it.value() &&
            !dentroDe(janela->findChild<QWidget*>(it.key()), fora))
            return true;
    }
    return false;
}

} // namespace

void TTextoDigitado::Guardar(const QWidget* janela) {
    m_carregado = textos(janela);
    m_escolhido = escolhas(janela);
}

bool TTextoDigitado::Alterado(const QWidget* janela, const QList<const QWidget*>& fora) const {
    return difere(janela, textos(janela), m_carregado, fora) ||
           difere(janela, escolhas(janela), m_escolhido, fora);
}

QHash<QString, QString> TTextoDigitado::Digitado(const QWidget* janela) const {
    QHash<QString, QString> digitado;
    const QHash<QString, QString> agora = textos(janela);
    for (auto it = agora.cbegin(); it != agora.cend(); ++it) {
        if (m_carregado.value(it.key()) != it.value())
            digitado.insert(it.key(), it.value());
    }
    return digitado;
}

void TTextoDigitado::Devolver(QWidget* janela, const QHash<QString, QString>& digitado) {
    for (auto it = digitado.cbegin(); it != digitado.cend(); ++it) {
        if (auto* caixa = janela->findChild<QLineEdit*>(it.key()))
            caixa->setText(it.value());
        else if (auto* texto = janela->findChild<QPlainTextEdit*>(it.key()))
            texto->setPlainText(it.value());
        else if (auto* rico = janela->findChild<QTextEdit*>(it.key()))
            rico->setPlainText(it.value());
    }
}
