#include "core/mascara.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <initializer_list>

namespace {

constexpr QChar Backspace = u'\b';

void paraOFim(QLineEdit* edit) {
    edit->setCursorPosition(int(edit->text().size()));
}

void acrescentar(QLineEdit* edit, QChar separador) {
    edit->setText(edit->text() + separador);
    paraOFim(edit);
}

using Mascara = void (*)(QLineEdit*, QChar&);

// Hands each typed character of one box to its mask and drops the key press when the mask
// swallowed it.
class FiltroDeMascara : public QObject {
public:
    FiltroDeMascara(QLineEdit* edit, Mascara mascara) : QObject(edit), m_mascara(mascara) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto* press = static_cast<QKeyEvent*>(event);
        QChar key;
        if (press->key() == Qt::Key_Backspace) {
            key = Backspace;
        } else {
            const QString text = press->text();
            const bool atalho =
                press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (text.isEmpty() || atalho || !text.at(0).isPrint())
                return false;
            key = text.at(0);
        }
        m_mascara(edit, key);
        return key.isNull();
    }

private:
    Mascara m_mascara;
};

// The rule both masks follow, by the length n of the text before the key: a full box takes
// only backspace; a backspace at one of `voltaAoFim` first moves the caret to the end; any
// other key at one of `separaEm` first appends the separator.
void mascarar(QLineEdit* edit, QChar& key, qsizetype cheio,
              std::initializer_list<qsizetype> voltaAoFim,
              std::initializer_list<qsizetype> separaEm, QChar separador) {
    const qsizetype n = edit->text().size();
    const auto em = [n](std::initializer_list<qsizetype> tamanhos) {
        return std::find(tamanhos.begin(), tamanhos.end(), n) != tamanhos.end();
    };
    if (n == cheio) {
        if (key != Backspace)
            key = QChar();
        return;
    }
    if (key == Backspace) {
        if (em(voltaAoFim))
            paraOFim(edit);
        return;
    }
    if (em(separaEm))
        acrescentar(edit, separador);
}

} // namespace

void MascaraData(QLineEdit* Edit, QChar& Key) {
    mascarar(Edit, Key, 10, {6, 5, 3, 2}, {5, 2}, u'/');
}

void MascaraHorario(QLineEdit* Edit, QChar& Key) {
    mascarar(Edit, Key, 5, {3, 2}, {2}, u':');
}

void UsarMascaraData(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraData));
}

void UsarMascaraHorario(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraHorario));
}

TEntradaInvalida::TEntradaInvalida(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()) {}

QDate TextoParaData(const QString& texto) {
    const QDate data = QDate::fromString(texto.trimmed(), "d/M/yyyy");
    if (!data.isValid())
        throw TEntradaInvalida("Data inválida.");
    return data;
}

QTime TextoParaHorario(const QString& texto) {
    const QString t = texto.trimmed();
    QTime horario = QTime::fromString(t, "H:mm");
    if (!horario.isValid())
        horario = QTime::fromString(t, "H:mm:ss");
    if (!horario.isValid())
        throw TEntradaInvalida("Horário inválido.");
    return horario;
}
