-- A statement line is the account's: banks build their transaction identifiers per account (one
-- bank from the date and the amount), so the same tariff in two accounts is two lines. Identical
-- lines of one statement are told apart by `ocorrencia`, the n-th copy in the file. The stored
-- lines keep their rows and classification: the old key is part of the new one, so they stay
-- unique, and each is the first copy.
alter table public.extrato add column ocorrencia integer not null default 1;

alter table public.extrato
    drop constraint extrato_banco_descricao_fitid_documento_data_valor_key;

alter table public.extrato
    add constraint extrato_linha_key
    unique (banco, agencia, numero, descricao, fitid, documento, data, valor, ocorrencia);
