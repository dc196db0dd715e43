#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The texts a dialog's boxes (line and text edits, by objectName) showed when its row was
// loaded. When the row turns out to have changed at another station, the dialog shows the stored
// row and puts back only what the user typed since, so nothing typed is lost and nothing typed
// by the other station is covered with a stale value.
class TTextoDigitado {
public:
    // At every load of the row into the boxes.
    void Guardar(const QWidget* janela);
    // The boxes whose text differs from the loaded one, with their text now.
    QHash<QString, QString> Digitado(const QWidget* janela) const;
    // Puts those texts back into their boxes.
    static void Devolver(QWidget* janela, const QHash<QString, QString>& digitado);

private:
    QHash<QString, QString> m_carregado;
};
