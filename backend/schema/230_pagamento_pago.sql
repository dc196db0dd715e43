-- A payment whose professional's payout has been paid is settled: the billing conference and the
-- payment receipt lock it on screen, and the back end refuses the same change from any client.
-- What the payout was reckoned from (the day, the value, the deduction, the rates) and the
-- confirmation stay; a remark may still be written. Clearing the paid flag (the payout statement)
-- opens it again. A settled payment is not deleted either.
create function public.pagamento_pago_mantem_valores() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if tg_op = 'DELETE' then
        if old.repasse_pago then
            raise exception 'Um pagamento com repasse pago não pode ser apagado.'
                using errcode = 'PT409';
        end if;
        return old;
    end if;
    if old.repasse_pago and new.repasse_pago
       and (new.data_pagamento, new.valor, new.deducao, new.imposto_percentual,
            new.taxa01_percentual, new.taxa02_valor, new.taxa03_valor, new.pagamento_confirmado)
           is distinct from
           (old.data_pagamento, old.valor, old.deducao, old.imposto_percentual,
            old.taxa01_percentual, old.taxa02_valor, old.taxa03_valor, old.pagamento_confirmado)
    then
        raise exception 'Um pagamento com repasse pago não pode ser alterado.'
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger pagamento_pago_mantem_valores before update or delete on public.cirurgia_pagamento
    for each row execute function public.pagamento_pago_mantem_valores();
