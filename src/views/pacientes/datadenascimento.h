#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The birth-date box of a quick registration, "dd/mm/yyyy" as its mask types it, read by the
// program's entry rule. An empty box is no date (null in the body); a whole, real date is that
// date; any other text is refused (nullopt), never sliced into the body.
std::optional<QDate> DataDeNascimento(const QString& texto);
// The stored date as the box shows it, "dd/mm/yyyy".
QString TextoDaDataDeNascimento(const QDate& data);
