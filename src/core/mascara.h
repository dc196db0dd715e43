#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>
#include <stdexcept>

class QLineEdit;

// Typing masks for date ("dd/mm/yyyy") and time ("hh:mm") boxes. Each runs on a key about to be
// typed into the box: `Key` is the character, or '\b' for backspace. A mask may change the
// box's text and caret, and swallows the key by setting `Key` to a null QChar. The masks do not
// check that keys are digits, nor the date or time: the screens read the text when the box is
// left (TextoParaData, TextoParaHorario).
//
// Date, by the length n of the text before the key: at 10 only backspace works; a backspace at
// 2, 3, 5 or 6 first moves the caret to the end; any other key at 2 or 5 first appends "/" and
// moves the caret to the end. Time: at 5 only backspace; backspace at 2 or 3 moves to the end;
// any other key at 2 first appends ":".
void MascaraData(QLineEdit* Edit, QChar& Key);
void MascaraHorario(QLineEdit* Edit, QChar& Key);

// Runs the mask on every character typed into the box (and on backspace). Keys that type no
// character (arrows, Delete, Enter, shortcuts) are left alone.
void UsarMascaraData(QLineEdit* edit);
void UsarMascaraHorario(QLineEdit* edit);

// A typed date or time that is no date or time; the message is the one the screens show.
class TEntradaInvalida : public std::runtime_error {
public:
    explicit TEntradaInvalida(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// A date typed day first, "dd/mm/yyyy" (one-digit day and month also read); throws
// TEntradaInvalida("Data inválida.") when the text is no date, the 31st of February included.
QDate TextoParaData(const QString& texto);
// A time typed "hh:mm" or "hh:mm:ss"; throws TEntradaInvalida("Horário inválido.").
QTime TextoParaHorario(const QString& texto);
