#pragma once

#include <QByteArray>
#include <QJsonArray>

// The rows of a reply that the local copy writes: a JSON array of objects, each with an integer
// id. Anything else throws std::runtime_error (a message for the user): the copy must not take
// a reply it cannot key for a table of rows.
QJsonArray LinhasDaResposta(const QByteArray& body);
