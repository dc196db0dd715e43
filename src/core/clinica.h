#pragma once

#include <QString>

// The clinic's own identification, printed and shown in window headers: section [Clinica] of
// settings.ini (nome, cnpj, endereco, telefones). A key left out reads as empty text.
struct TClinica {
    QString nome;
    QString cnpj;
    QString endereco;
    QString telefones;
};

TClinica LerClinica();
