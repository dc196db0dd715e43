-- Two desks opening the same extra hour of an agenda on the same day stored it twice, and the
-- board showed the time twice. An hour is now opened once: of the rows already repeated the
-- oldest stays, and a second opening is refused (409) so the desk can say so.
delete from public.agendas_horarios_extras x
 using public.agendas_horarios_extras mais_velho
 where mais_velho.agenda_id = x.agenda_id
   and mais_velho.data = x.data
   and mais_velho.horario = x.horario
   and (mais_velho.created_at, mais_velho.id) < (x.created_at, x.id);

alter table public.agendas_horarios_extras
    add constraint agendas_horarios_extras_um_por_horario unique (agenda_id, data, horario);
