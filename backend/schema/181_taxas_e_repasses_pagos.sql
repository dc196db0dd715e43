-- A room fee or payout that has been paid out keeps its value: the surgery dialog locks it on
-- screen, and the back end refuses the same change from any client. Clearing the paid flag (the
-- payout statement) opens it again. A paid row is not deleted either, not even with its
-- surgery: the money has left the clinic.
create function public.pago_mantem_valor() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    pago_antes boolean := to_jsonb(old) ->> tg_argv[0] = 'true';
begin
    if tg_op = 'DELETE' then
        if pago_antes then
            raise exception 'Um lançamento pago não pode ser apagado.' using errcode = 'PT409';
        end if;
        return old;
    end if;
    if pago_antes and to_jsonb(new) ->> tg_argv[0] = 'true'
       and new.valor is distinct from old.valor then
        raise exception 'O valor de um lançamento pago não pode ser alterado.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger taxa_paga_mantem_valor before update or delete on public.cirurgia_taxas
    for each row execute function public.pago_mantem_valor('taxa_paga');
create trigger repasse_pago_mantem_valor before update or delete on public.cirurgia_repasse
    for each row execute function public.pago_mantem_valor('repasse_pago');
