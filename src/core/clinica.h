#pragma once

#include <QString>
#include <QVariant>

// The clinic's own identification, printed and shown in window headers: section [Clinica] of
// settings.ini (nome, cnpj, endereco, telefones). A key left out reads as empty text.
struct TClinica {
    QString nome;
    QString cnpj;
    QString endereco;
    QString telefones;
};

TClinica LerClinica();

// A print's variable naming the clinic (clinica_nome, clinica_cnpj, clinica_endereco,
// clinica_telefones), read from settings each time; invalid for any other name, so a window's
// own variables are asked after it.
QVariant VariavelDaClinica(const QString& nome);
