#include "core/createlocaldatabase.h"

#include "core/copiarplanodesaude.h"
#include "core/runstate.h"
#include "core/transacaolocal.h"

#include <QDir>
#include <QFile>

QString createlocaldatabase::AppDir;

namespace {

void clearLocalDatabase() {
    createlocaldatabase::AppDir.clear();
}

const bool localDatabaseRegistered = runstate::Register(&clearLocalDatabase);

const char* const CreateStatements[] = {
    "create table IF NOT EXISTS plano_de_saude (\n"
    "    id INTEGER not null,\n"
    "    created_at TEXT (100) null,\n"
    "    nome TEXT (360) not null,\n"
    "    ativo boolean null default true,\n"
    "    registro_ans TEXT (10) null,\n"
    "    updated_at TEXT (100) null,\n"
    "    cep TEXT (20) null,\n"
    "    endereco TEXT (100) null,\n"
    "    telefone TEXT (25) null,\n"
    "    nome_contato TEXT (100) null,\n"
    "    versao INTEGER null,\n"
    "    constraint plano_de_saude_pkey primary key (id)\n"
    ")",
    "create table IF NOT EXISTS plano_de_saude_tabelas (\n"
    "    id INTEGER,\n"
    "    created_at TEXT (100) null,\n"
    "    plano_de_saude_id INTEGER not null,\n"
    "    descricao TEXT (100) not null,\n"
    "    ativo boolean null default true,\n"
    "    updated_at TEXT (100) null,\n"
    "    bubble_id TEXT (100) null,\n"
    "    data_inicio TEXT (100) null,\n"
    "    bubble_plano TEXT (100) null,\n"
    "    versao INTEGER null,\n"
    "    constraint plano_de_saude_tabelas_pkey primary key (id),\n"
    "    constraint plano_de_saude_tabelas_plano_de_saude_id_fkey foreign key (plano_de_saude_id)\n"
    "        references plano_de_saude (id) on update cascade\n"
    ")",
    "create table IF NOT EXISTS plano_de_saude_procedimentos (\n"
    "    id INTEGER,\n"
    "    created_at TEXT (100) null,\n"
    "    plano_de_saude_tabela_id INTEGER null,\n"
    "    ativo boolean null default true,\n"
    "    updated_at TEXT (100) null,\n"
    "    descricao TEXT (360) not null,\n"
    "    codigo_tuss TEXT (30) null,\n"
    "    custo NUMERIC (10, 2) null,\n"
    "    fator NUMERIC (10, 2) null,\n"
    "    numero_auxiliares INTEGER null,\n"
    "    ordem INTEGER null,\n"
    "    porte_anestesico TEXT (100) null,\n"
    "    quantidade NUMERIC (10, 2) null,\n"
    "    tipo_procedimento TEXT (100) null,\n"
    "    valor NUMERIC (10, 2) null,\n"
    "    co NUMERIC (10, 2) null,\n"
    "    bubble_id_table text null,\n"
    "    porte TEXT (100) null,\n"
    "    faturar_guia boolean not null,\n"
    "    repasse_fixo NUMERIC (10, 2) null,\n"
    "    versao INTEGER null,\n"
    "    constraint plano_de_saude_procedimentos_pkey primary key (id),\n"
    "    constraint plano_de_saude_procedimentos_plano_de_saude_tabela_id_fkey\n"
    "        foreign key (plano_de_saude_tabela_id) references plano_de_saude_tabelas (id)\n"
    "        on update cascade\n"
    ")",
    // The start-up update reads the newest updated_at, and each price table's count and newest,
    // from these instead of every row.
    "create index IF NOT EXISTS plano_de_saude_procedimentos_updated_at\n"
    "    on plano_de_saude_procedimentos (updated_at)",
    "create index IF NOT EXISTS plano_de_saude_procedimentos_tabela_updated_at\n"
    "    on plano_de_saude_procedimentos (plano_de_saude_tabela_id, updated_at)",
};

// How many procedures each price table has, kept by whoever writes them (copiarplanodesaude.h).
const char ContagemDosProcedimentos[] = "create table plano_de_saude_procedimentos_contagem (\n"
                                        "    plano_de_saude_tabela_id INTEGER null unique,\n"
                                        "    quantidade INTEGER not null\n"
                                        ")";

bool existe(const QString& tabela) {
    return TTransacaoLocal::valor("select count(*) from sqlite_master where type = 'table' and "
                                  "name = :tabela",
                                  {{"tabela", tabela}})
               .toInt() > 0;
}

bool temColuna(const QString& tabela, const QString& coluna) {
    return TTransacaoLocal::valor("select count(*) from pragma_table_info(:tabela) where name = "
                                  ":coluna",
                                  {{"tabela", tabela}, {"coluna", coluna}})
               .toInt() > 0;
}

// A file made before the windows saved rows by version: its rows get the column, empty. Plans and
// price tables are copied whole at every start; the procedures go, so that the next update
// copies them whole with their versions.
void acrescentarVersoes() {
    for (const char* tabela :
         {"plano_de_saude", "plano_de_saude_tabelas", "plano_de_saude_procedimentos"}) {
        if (temColuna(tabela, "versao"))
            continue;
        TTransacaoLocal::executar(
            QString("alter table %1 add column versao INTEGER null").arg(QLatin1String(tabela)));
        if (QLatin1String(tabela) == QLatin1String("plano_de_saude_procedimentos"))
            TTransacaoLocal::executar("delete from plano_de_saude_procedimentos");
    }
}

} // namespace

QString CaminhoDoBancoLocal() {
    return createlocaldatabase::AppDir + NomeDoBancoLocal;
}

bool CreateLocalDataBase() {
    createlocaldatabase::AppDir = QDir::toNativeSeparators(QDir::currentPath() + '/');
    const bool criado = !QFile::exists(CaminhoDoBancoLocal());
    TTransacaoLocal criacao;
    for (const char* sql : CreateStatements)
        criacao.executar(QString::fromLatin1(sql));
    acrescentarVersoes();
    if (!existe("plano_de_saude_procedimentos_contagem")) {
        TTransacaoLocal::executar(QString::fromLatin1(ContagemDosProcedimentos));
        RecontarTodosOsProcedimentos();
    }
    criacao.concluir();
    return criado;
}
