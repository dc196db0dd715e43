-- A surgery payment whose payout was paid keeps its value, as paid room fees and payouts do: the
-- receipt and the billing conference lock it on screen, and the back end refuses the same change
-- from any client (clearing the paid flag, the payout statement's, opens it again), and refuses
-- to delete it.
create trigger pagamento_pago_mantem_valor before update or delete on public.cirurgia_pagamento
    for each row execute function public.pago_mantem_valor('repasse_pago');
