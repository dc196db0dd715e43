#pragma once

class TAbaDocumentos;
class TMemoryTable;

// The tables of a certificates or reports tab, found by the names the tab gives them for its
// kind: the templates offered and the documents issued.
TMemoryTable* ModelosDaAba(const TAbaDocumentos* aba);
TMemoryTable* EmitidosDaAba(const TAbaDocumentos* aba);
