-- The demo database of Quorvex: a small company with departments, staff, products and a few
-- thousand orders. Built into samples/demo.db (a SQLite file) by scripts/make-demo-db.sh; open
-- it with the Access login. Names and data are Chinese and English; there are dates, times,
-- decimals, NULLs and a binary column.
PRAGMA foreign_keys = ON;
BEGIN;

CREATE TABLE 部门 (
    部门编号 INTEGER PRIMARY KEY,
    名称     VARCHAR(20) NOT NULL,
    name_en  VARCHAR(40) NOT NULL,
    city     VARCHAR(20)            -- NULL: no office of its own
);
INSERT INTO 部门 VALUES
    (10, '销售部', 'Sales', '上海'),
    (20, '研发部', 'Research and Development', '北京'),
    (30, '财务部', 'Finance', '上海'),
    (40, '客服部', 'Customer Service', NULL);

CREATE TABLE employees (
    id         INTEGER PRIMARY KEY,
    姓名       VARCHAR(20) NOT NULL,
    name_en    VARCHAR(40),
    部门编号   INTEGER NOT NULL REFERENCES 部门(部门编号),
    manager_id INTEGER REFERENCES employees(id),
    hire_date  DATE NOT NULL,
    salary     NUMERIC(10,2) NOT NULL,
    bonus      NUMERIC(10,2),           -- NULL: none this year
    email      VARCHAR(60)
);
INSERT INTO employees VALUES
    (1, '王伟', 'Wang Wei',     10, NULL, '2015-03-02', 28500.00, 5000.00, 'wang.wei@example.com'),
    (2, '李娜', 'Li Na',        20, NULL, '2016-07-18', 31200.50, NULL,    'li.na@example.com'),
    (3, '张敏', 'Zhang Min',    10, 1,    '2018-11-05', 15800.00, 1200.00, 'zhang.min@example.com'),
    (4, '刘洋', 'Liu Yang',     20, 2,    '2019-01-21', 19650.75, 800.00,  NULL),
    (5, '陈静', 'Chen Jing',    30, NULL, '2017-05-30', 22000.00, NULL,    'chen.jing@example.com'),
    (6, '杨帆', 'Yang Fan',     40, NULL, '2020-09-14', 12300.00, 300.00,  'yang.fan@example.com'),
    (7, '赵磊', 'Zhao Lei',     10, 1,    '2021-04-01', 13750.25, NULL,    NULL),
    (8, '黄丽', 'Huang Li',     20, 2,    '2022-02-28', 17400.00, 650.00,  'huang.li@example.com'),
    (9, 'Emily Clark', 'Emily Clark', 40, 6, '2023-06-12', 11900.00, NULL, 'emily.clark@example.com'),
    (10, '周杰', NULL,           30, 5,    '2024-08-19', 14100.00, 0.00,    NULL);

CREATE TABLE 产品 (
    产品编号  INTEGER PRIMARY KEY,
    名称      VARCHAR(30) NOT NULL,
    name_en   VARCHAR(40) NOT NULL,
    unit_price NUMERIC(10,2) NOT NULL,
    in_stock  BOOLEAN NOT NULL,
    launched  TIMESTAMP,
    thumbnail BLOB                      -- a few bytes of picture; NULL: none yet
);
INSERT INTO 产品 VALUES
    (1, '绿茶',     'Green tea',        45.00,  1, '2019-03-01 09:30:00', X'89504E470D0A1A0A'),
    (2, '乌龙茶',   'Oolong tea',       88.50,  1, '2019-03-01 09:30:00', X'FFD8FFE000104A46'),
    (3, '茶杯',     'Tea cup',          19.90,  1, '2020-06-15 14:00:00', X'47494638396101'),
    (4, '紫砂壶',   'Clay teapot',     368.00,  0, '2021-11-11 00:00:00', NULL),
    (5, '礼盒',     'Gift box',        199.99,  1, NULL,                  X'00FF7F80'),
    (6, 'Tea towel', 'Tea towel',       12.00,  1, '2023-01-05 08:15:45', NULL);

CREATE TABLE orders (
    order_id    INTEGER PRIMARY KEY,
    产品编号    INTEGER NOT NULL REFERENCES 产品(产品编号),
    employee_id INTEGER NOT NULL REFERENCES employees(id),
    customer    VARCHAR(30) NOT NULL,
    quantity    INTEGER NOT NULL,
    amount      NUMERIC(12,2) NOT NULL,
    order_date  DATE NOT NULL,
    shipped_at  TIMESTAMP,              -- NULL: not shipped yet
    备注        VARCHAR(40)             -- note; mostly NULL
);

-- 3000 orders, spread over products, sales staff, customers and days.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO orders
SELECT i,
       1 + (i * 7) % 6,
       CASE i % 3 WHEN 0 THEN 1 WHEN 1 THEN 3 ELSE 7 END,
       CASE i % 5 WHEN 0 THEN '上海华联' WHEN 1 THEN 'Acme Trading' WHEN 2 THEN '北京茶庄'
                  WHEN 3 THEN '广州贸易' ELSE 'Blue Sky Ltd' END,
       1 + i % 12,
       0,
       date('2023-01-01', '+' || (i % 700) || ' days'),
       CASE WHEN i % 9 = 0 THEN NULL
            ELSE datetime('2023-01-01 08:00:00', '+' || (i % 700 + 2) || ' days',
                          '+' || (i * 37 % 600) || ' minutes') END,
       CASE WHEN i % 97 = 0 THEN '加急' WHEN i % 101 = 0 THEN 'gift wrap' ELSE NULL END
FROM n;
UPDATE orders SET amount = round(quantity * (SELECT unit_price FROM 产品 p WHERE p.产品编号 = orders.产品编号), 2);

CREATE INDEX orders_by_date ON orders(order_date);

COMMIT;
