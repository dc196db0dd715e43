-- Indexes for the busiest reads. The agenda board asks for one day's live appointments of the
-- agendas on screen: one range of this index, whatever the number of agendas shown.
create index if not exists agendamentos_dia_idx on public.agendamentos (date, agenda_id)
    where deleted_at is null;
