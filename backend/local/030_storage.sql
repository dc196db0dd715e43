-- File storage metadata. The stand-in keeps the bytes under its storage folder and one row per
-- object here; a second object at the same path is refused by the unique key.
create schema if not exists storage;

create table if not exists storage.buckets (
    id text primary key,
    name text not null unique,
    public boolean not null default false,
    created_at timestamptz not null default now()
);

create table if not exists storage.objects (
    id uuid primary key default gen_random_uuid(),
    bucket_id text not null references storage.buckets (id),
    name text not null,
    owner uuid,
    created_at timestamptz not null default now(),
    unique (bucket_id, name)
);

-- What the storage tells about an object: size, type, tag and caching, kept at each upload.
alter table storage.objects add column if not exists updated_at timestamptz not null default now();
alter table storage.objects add column if not exists last_accessed_at timestamptz not null default now();
alter table storage.objects add column if not exists metadata jsonb;

-- The types a bucket takes (null: any), as a hosted project keeps them.
alter table storage.buckets add column if not exists allowed_mime_types text[];

-- Row-level security is on as on a hosted project (the schema adds the policies for
-- "authenticated"); the stand-in's own role manages the rows directly.
alter table storage.objects enable row level security;
drop policy if exists standin_manages_objects on storage.objects;
create policy standin_manages_objects on storage.objects to standin using (true) with check (true);

-- As on a hosted project, both request roles hold the rights and the policies decide.
grant usage on schema storage to anon, authenticated, standin;
grant select on storage.buckets to anon, authenticated, standin;
grant select, insert, update, delete on storage.objects to anon, authenticated, standin;

-- A folder is listed by the range of names under it, compared byte by byte: this index reads
-- only that range, whatever the database's collation.
create index if not exists objects_bucket_name_bytes on storage.objects (bucket_id, name collate "C");
