#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QWidget;

// The texts a dialog's boxes (line and text edits, by objectName) showed when its row was
// loaded. When the row turns out to have changed at another station, the dialog shows the stored
// row and puts back only what the user typed since, so nothing typed is lost and nothing typed
// by the other station is covered with a stale value. Its lists and dates (and number boxes)
// are kept too, so that closing the window can tell whether anything was changed unsaved.
class TTextoDigitado {
public:
    // At every load of the row into the boxes.
    void Guardar(const QWidget* janela);
    // Whether a box, list or date under `janela` differs from the loaded one; the boxes under
    // `fora` (a search box, a page with its own record) do not count.
    bool Alterado(const QWidget* janela, const QList<const QWidget*>& fora = {}) const;
    // The boxes whose text differs from the loaded one, with their text now.
    QHash<QString, QString> Digitado(const QWidget* janela) const;
    // Puts those texts back into their boxes.
    static void Devolver(QWidget* janela, const QHash<QString, QString>& digitado);

private:
    QHash<QString, QString> m_carregado;
    QHash<QString, QString> m_escolhido; // lists, dates and number boxes: what they showed
};
