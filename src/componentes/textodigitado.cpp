#include "componentes/textodigitado.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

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

} // namespace

void TTextoDigitado::Guardar(const QWidget* janela) {
    m_carregado = textos(janela);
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
