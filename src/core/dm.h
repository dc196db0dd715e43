#pragma once

#include "core/leitura.h"
#include "core/sortedtextlist.h"
#include "core/sqlite3connection.h"
#include "platform/memtable/memorytable.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <optional>

// The data module of reference lists that the windows share: appointment types, the health
// plans' price tables and their procedures, surgery types with their room fee, payment types,
// receiving bank accounts and doctors. Each list is an in-memory table for lookups, most also
// a sorted text list (below) for combo boxes. The appointment types come with the sign-in's reads
// (LeituraDosAgendamentosTipos, made before the main window); every other list is loaded by the
// windows that use it. It also holds the connection objects of the local price-table file.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);

    TMemoryTable* mTipoCirurgiaTaxas;
    TMemoryTable* mPlanosDeSaude;
    // Only grows during the run: the procedures of every price table chosen so far.
    TMemoryTable* mProcedimentos;
    TMemoryTable* mTipoPagamento;
    TMemoryTable* mContasRecebimento;
    TMemoryTable* mListaDeMedicos;
    TMemoryTable* mAgendamentosTipos;
    // A buffer table of the booking dialog; nothing here fills it.
    TMemoryTable* bProcedimentos;

    TSQLite3Connection SQLite3Conn;
    TSQLTransaction SQLTransaction;
    TSQLQuery sqlQ;

    void Get_AgendamentosTipos();
    // The same read, for a wave of reads that go together.
    TLeituraJunta LeituraDosAgendamentosTipos();
    void Get_PlanosDeSaude_DM();
    TLeituraJunta LeituraDosPlanosDeSaude_DM();
    // Appends the procedures of one price table, once per run: a table already loaded sends
    // no request.
    void Get_PlanosDeSaudeProcedimentos_DM(int planoDeSaudeTabelasId);
    // Shows only that table's procedures in mProcedimentos, the first of them current.
    void Filtrar_Procedimentos(int planoDeSaudeTabelasId);
    void GetTipoCirurgiaTaxas();
    TLeituraJunta LeituraDeTipoCirurgiaTaxas();
    void ApagarCirurgiaTaxas(qint64 id);
    void Get_TipoPagamento();
    TLeituraJunta LeituraDosTiposDePagamento();
    void Get_ContasRecebimento();
    TLeituraJunta LeituraDasContasRecebimento();
    void Get_ListaDeMedicos();

    // Each loads one reply body into its table and list. The procedures are appended; every
    // other table is emptied first.
    void CarregarLista_AgendamentosTiposNoDataSet(const QByteArray& body);
    void Carregar_ListaDePlanosDeSaude_NoDataSet(const QByteArray& body);
    // Returns the number of procedures appended.
    int Carregar_ListaDePlanosDeSaudeProcedimentos_NoDataSet(const QByteArray& body);
    void CarregarTipoCirurgiaTaxasNoDataSet(const QByteArray& body);
    void Carregar_TiposDePagamentoNoDataSet(const QByteArray& body);
    void Carregar_ContasRecebimentoNoDataSet(const QByteArray& body);
    void CarregarLista_DeMedicosNoDataSet(const QByteArray& body);
};

// The run's data module and reference lists; ResetRunState() clears them.
namespace dm {
extern TDM* DM;

// The sorted lists for combo boxes. Each is absent until its loader has run once in this run,
// and every later load builds it anew, so a window may test whether a list exists to decide
// whether to load it.
extern std::optional<TSortedTextList> listaPlanosDeSaude; // plan name + "-" + table description
extern std::optional<TSortedTextList> listaCirurgias;
extern std::optional<TSortedTextList> listaTiposPagamentos;
extern std::optional<TSortedTextList> listaContasRecebimento;
extern std::optional<TSortedTextList> listaMedicos;           // an empty entry, then usernames
extern std::optional<TSortedTextList> ListaAgendamentosTipos; // an empty entry, then descricao
// The price tables whose procedures are in dm::DM->mProcedimentos.
extern QList<int> IdDasTabelasDoProcedimentosNoDataSet;
} // namespace dm
