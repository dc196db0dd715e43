#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <stdexcept>

class QLineEdit;

// Typing masks. Each runs on a key about to be typed into its box: `Key` is the character, or
// '\b' for backspace. A mask may change the box's text and caret (whenever it changes the text
// the caret goes to the end), and swallows the key by setting `Key` to a null QChar. No mask
// checks that keys are digits: the screens read the text when the box is left (TextoParaData,
// TextoParaHorario) or send it as typed.
//
// A key typed over a selection first replaces it (a backspace just deletes it), then the mask
// works on what is left. Each mask works on the length n of the text before the key. A full box
// takes only backspace;
// a backspace right after a separator first moves the caret to the end, so it deletes from
// there; any other key where a separator belongs first appends it.
//   Date "dd/mm/yyyy": full at 10; backspace at 2, 3, 5, 6; "/" at 2 and 5.
//   Time "hh:mm": full at 5; backspace at 2, 3; ":" at 2.
//   CPF "000.000.000-00": full at 14; backspace at 3, 4, 7, 8, 11, 12; "." at 3 and 7, "-" at 11.
//   Postal code "00000-000": full at 9; backspace at 5, 6; "-" at 5.
//   Mobile phone "(00) 00000-0000": full at 15; backspace at 3, 4, 10, 11; otherwise, in this
//   order on the current text: at length 1 a lone "(" is cleared and any other text gets "("
//   in front; at length 4 " " is appended; at length 3 ") "; at length 10 "-". A ten-digit
//   landline therefore reads "(00) 00000-000".
void MascaraData(QLineEdit* Edit, QChar& Key);
void MascaraHorario(QLineEdit* Edit, QChar& Key);
void MascaraCPF(QLineEdit* Edit, QChar& Key);
void MascaraTelefone(QLineEdit* Edit, QChar& Key);
void MascaraCEP(QLineEdit* Edit, QChar& Key);

// Runs the mask on every key press of the box that types a character, whatever the modifiers
// held (AltGr arrives as Ctrl+Alt on Windows), and on backspace. Keys that type no character
// (arrows, Delete, Enter, Ctrl+A) are left alone. Text that arrives another way (pasted,
// dropped) is rebuilt as if its letters and digits had been typed, so it takes the form and
// is cut where the box is full.
void UsarMascaraData(QLineEdit* edit);
void UsarMascaraHorario(QLineEdit* edit);
void UsarMascaraCPF(QLineEdit* edit);
void UsarMascaraTelefone(QLineEdit* edit);
// Enter in a full postal-code box runs `procurarCep` (the address lookup) and goes no further.
void UsarMascaraCEP(QLineEdit* edit, std::function<void()> procurarCep);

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
