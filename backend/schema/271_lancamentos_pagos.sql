-- A paid payment, payout, room fee or material keeps its money and what it was paid for (the
-- surgery, the professional, the fee's description) while it stays paid. Reopening it is a
-- request of its own that clears the paid flag and changes none of those: a stale save from
-- another desk carrying the flag unticked would otherwise reopen the row and rewrite it in one
-- go, and a paid payout could be handed to another doctor. Remarks stay open on paid rows, and
-- marking a row paid may still carry the other values the window sends with it. Statements
-- without a caller (the seed, the owner's SQL) keep the older rules of 181, 230 and 240 only.
--
-- Arguments: the paid flag's column, then the columns it locks.
create function public.pago_reabre_sozinho() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    antes jsonb := to_jsonb(old);
    depois jsonb := to_jsonb(new);
begin
    if auth.uid() is null or (antes ->> tg_argv[0])::boolean is not true
       or not exists (select from unnest(tg_argv[1:]) as c (coluna)
                       where antes -> c.coluna is distinct from depois -> c.coluna) then
        return new;
    end if;
    if (depois ->> tg_argv[0])::boolean then
        raise exception 'Este lançamento está pago e não pode ser alterado. Desmarque o '
                        'pagamento antes.'
            using errcode = '42501';
    end if;
    raise exception 'Desmarque o pagamento sozinho; depois altere o lançamento.'
        using errcode = '42501';
end
$$;

-- Named to run before the older triggers of each table, so that a caller gets these reasons.
create trigger lancamento_pago_reabre_sozinho before update on public.cirurgia_pagamento
    for each row execute function public.pago_reabre_sozinho(
        'repasse_pago', 'cirurgia_id', 'data_pagamento', 'valor', 'deducao',
        'imposto_percentual', 'taxa01_percentual', 'taxa02_valor', 'taxa03_valor',
        'pagamento_confirmado');
create trigger lancamento_pago_reabre_sozinho before update on public.cirurgia_repasse
    for each row execute function public.pago_reabre_sozinho(
        'repasse_pago', 'cirurgia_id', 'user_id', 'valor');
create trigger lancamento_pago_reabre_sozinho before update on public.cirurgia_taxas
    for each row execute function public.pago_reabre_sozinho(
        'taxa_paga', 'cirurgia_id', 'descricao', 'valor');
create trigger lancamento_pago_reabre_sozinho before update on public.cirurgia_produtos
    for each row execute function public.pago_reabre_sozinho(
        'produto_pago', 'valor_venda', 'incluido_pacote');
