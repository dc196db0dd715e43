#include "core/typing_masks.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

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

} // namespace

void MascaraData(QLineEdit* Edit, QChar& Key) {
    const qsizetype n = Edit->text().size();
    if (n == 10) {
        if (Key != Backspace)
            Key = QChar();
        return;
    }
    if (Key == Backspace) {
        if (n == 6 || n == 5 || n == 3 || n == 2)
            paraOFim(Edit);
        return;
    }
    if (n == 5 || n == 2)
        acrescentar(Edit, u'/');
}

void MascaraHorario(QLineEdit* Edit, QChar& Key) {
    const qsizetype n = Edit->text().size();
    if (n == 5) {
        if (Key != Backspace)
            Key = QChar();
        return;
    }
    if (Key == Backspace) {
        if (n == 3 || n == 2)
            paraOFim(Edit);
        return;
    }
    if (n == 2)
        acrescentar(Edit, u':');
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
