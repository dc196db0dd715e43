-- A register's or a product's name left blank (or only blanks) was stored as an empty line that
-- every choice list then offered. Such a name is refused from any client. Only a name a write
-- sets is looked at: a row stored blank before keeps taking its other changes. Statements made
-- outside a request (the seed, the owner's SQL) carry no caller and pass.
create function public.descricao_preenchida() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is null
       or (tg_op = 'UPDATE' and new.descricao is not distinct from old.descricao) then
        return new;
    end if;
    if coalesce(btrim(new.descricao, E' \t\r\n'), '') = '' then
        raise exception 'A descrição não pode ficar em branco.' using errcode = 'PT409';
    end if;
    return new;
end
$$;
revoke all on function public.descricao_preenchida() from anon, public;

do $$
declare
    t text;
begin
    foreach t in array array[
        'tipo_pagamento', 'contas_recebimento', 'extrato_local_da_despesa',
        'extrato_plano_de_contas', 'tipo_cirurgia_taxas', 'produtos'] loop
        execute format('create trigger descricao_preenchida before insert or update of descricao '
                       'on public.%I for each row execute function public.descricao_preenchida()',
                       t);
    end loop;
end
$$;
